#include "engine/audio/audio_mixer.h"

namespace eng {

void AudioMixer::ExposeParameter(std::string name, float value) {
  parameters_[std::move(name)] = value;
}

bool AudioMixer::SetFloat(std::string_view name, float value) {
  auto it = parameters_.find(name);
  if (it == parameters_.end()) return false;
  it->second = value;
  return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& value) const {
  auto it = parameters_.find(name);
  if (it == parameters_.end()) return false;
  value = it->second;
  return true;
}

}  // namespace eng
