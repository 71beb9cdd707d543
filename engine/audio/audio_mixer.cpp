/*
 * Keeps exposed parameters in a map and forwards one of them, kOutputLevel, to the shared
 * AudioOutput. ExposeParameter and SetFloat both go through Apply, which also marks the calling
 * mixer as owner of the level; the destructor checks that mark.
 */
#include "engine/audio/audio_mixer.h"

#include "engine/audio/audio_output.h"

namespace eng {
namespace {

// The mixer whose level the output has, so that only its end resets it.
ObjectId& LevelOwner() {
  static ObjectId owner;
  return owner;
}

}  // namespace

// If mixer B set the level after mixer A, destroying A leaves B's level in force, while destroying
// B returns the output to 0 dB.
AudioMixer::~AudioMixer() {
  if (LevelOwner() == id()) {
    LevelOwner() = {};
    AudioOutput::Instance().SetMixerDecibels(0);
  }
}

void AudioMixer::ExposeParameter(std::string name, float value) {
  // Apply comes first because the next line moves name away.
  Apply(name, value);
  parameters_[std::move(name)] = value;
}

bool AudioMixer::SetFloat(std::string_view name, float value) {
  auto it = parameters_.find(name);
  if (it == parameters_.end()) return false;
  it->second = value;
  Apply(name, value);
  return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& value) const {
  auto it = parameters_.find(name);
  if (it == parameters_.end()) return false;
  value = it->second;
  return true;
}

void AudioMixer::Apply(std::string_view name, float value) {
  if (name != kOutputLevel) return;
  LevelOwner() = id();
  AudioOutput::Instance().SetMixerDecibels(value);
}

}  // namespace eng
