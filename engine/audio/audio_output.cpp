/*
 * Splits what sources send in two: plays go into a bounded log whether or not a device listens,
 * while voice calls reach AudioVoices only while listening_ is set. The mixer level skips that
 * gate, so a device opened later already mixes at the current level.
 */
#include "engine/audio/audio_output.h"

namespace eng {

AudioOutput& AudioOutput::Instance() {
  static AudioOutput output;
  return output;
}

void AudioOutput::Record(AudioPlay play) {
  if (played_.size() >= kKeptPlays) played_.pop_front();
  played_.push_back(std::move(play));
}

void AudioOutput::SetListening(bool on) {
  listening_ = on;
  if (!on) voices_.StopAll();
}

void AudioOutput::Start(AudioVoices::Key key, std::shared_ptr<const AudioClip> clip, float gain,
                        bool loop) {
  // A start dropped here is not made up for when listening turns on later.
  if (listening_) voices_.Start(key, std::move(clip), gain, loop);
}

void AudioOutput::SetGain(AudioVoices::Key key, float gain) {
  if (listening_) voices_.SetGain(key, gain);
}

void AudioOutput::SetLoop(AudioVoices::Key key, bool loop) {
  if (listening_) voices_.SetLoop(key, loop);
}

void AudioOutput::Stop(AudioVoices::Key key) {
  if (listening_) voices_.Stop(key);
}

void AudioOutput::SetMixerDecibels(float decibels) {
  mixerDecibels_ = decibels;
  voices_.SetMasterGain(DecibelsToGain(decibels));
}

}  // namespace eng
