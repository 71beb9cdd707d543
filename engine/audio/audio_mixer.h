#pragma once
// An audio mixer: a component holding named float parameters that the game
// exposes. Only parameters exposed when the scene is built can be set or read.
// The parameter kOutputLevel ("MixerVolume", decibels; 0 is full level, -80
// and below silence) sets the level of all audio output while its mixer
// lives. Main thread only.
#include <map>
#include <string>
#include <string_view>

#include "engine/core/component.h"

namespace eng {

class AudioMixer : public CopyableComponent<AudioMixer> {
 public:
  static constexpr std::string_view kOutputLevel = "MixerVolume";

  AudioMixer() = default;
  AudioMixer(const AudioMixer& other)
      : CopyableComponent<AudioMixer>(other), parameters_(other.parameters_) {}
  ~AudioMixer() override;

  // Makes `name` settable, starting at `value`.
  void ExposeParameter(std::string name, float value);
  // False (and no change) when `name` is not exposed.
  bool SetFloat(std::string_view name, float value);
  // False (and `value` untouched) when `name` is not exposed.
  bool GetFloat(std::string_view name, float& value) const;

  const char* TypeName() const override { return "AudioMixer"; }

 private:
  void Apply(std::string_view name, float value);
  std::map<std::string, float, std::less<>> parameters_;
};

}  // namespace eng
