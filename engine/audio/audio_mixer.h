#pragma once
// An audio mixer: a component holding named float parameters that the game
// exposes ("MixerVolume", in decibels). Only parameters exposed when the scene
// is built can be set or read. Main thread only.
#include <map>
#include <string>
#include <string_view>

#include "engine/core/component.h"

namespace eng {

class AudioMixer : public CopyableComponent<AudioMixer> {
 public:
  // Makes `name` settable, starting at `value`.
  void ExposeParameter(std::string name, float value);
  // False (and no change) when `name` is not exposed.
  bool SetFloat(std::string_view name, float value);
  // False (and `value` untouched) when `name` is not exposed.
  bool GetFloat(std::string_view name, float& value) const;

  const char* TypeName() const override { return "AudioMixer"; }

 private:
  std::map<std::string, float, std::less<>> parameters_;
};

}  // namespace eng
