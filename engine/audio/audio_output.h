#pragma once
// Where audio sources send what they play. It always records each play (the
// headless host's only output, read by tests and scripts) and, while a device
// listens (the window host's audio device), keeps the voices that the device
// mixes. Without a device nothing is kept and nothing is heard. The mixer's
// "MixerVolume" sets the level of everything heard. Main thread only, but for
// voices(), which the device's thread mixes.
#include <cstddef>
#include <deque>
#include <string>

#include "engine/audio/audio_voices.h"

namespace eng {

// One play of a clip, as recorded.
struct AudioPlay {
  std::string clip;  // resource path
  float volume = 1;  // the source's volume (times the once volume for a one-shot)
  bool loop = false;
  bool once = false;   // a one-shot (PlayOnce)
  double time = 0;     // engine time of the play, seconds
  std::string object;  // name of the source's object
};

class AudioOutput {
 public:
  // The most recent plays kept.
  static constexpr std::size_t kKeptPlays = 1000;

  static AudioOutput& Instance();

  void Record(AudioPlay play);
  // The kept plays, oldest first (a ring: the oldest drops in constant time).
  const std::deque<AudioPlay>& played() const { return played_; }
  void ClearPlayed() { played_.clear(); }

  // A device turns listening on while it is open; turning it off drops the voices.
  void SetListening(bool on);
  bool listening() const { return listening_; }
  // Voice calls of the sources; they do nothing while no device listens.
  void Start(AudioVoices::Key key, std::shared_ptr<const AudioClip> clip, float gain, bool loop);
  void SetGain(AudioVoices::Key key, float gain);
  void SetLoop(AudioVoices::Key key, bool loop);
  void Stop(AudioVoices::Key key);
  // A fresh voice key.
  AudioVoices::Key NewKey() { return ++lastKey_; }

  // The level of all output in decibels (see DecibelsToGain); 0 by default.
  void SetMixerDecibels(float decibels);
  float mixerDecibels() const { return mixerDecibels_; }

  AudioVoices& voices() { return voices_; }

 private:
  std::deque<AudioPlay> played_;
  AudioVoices voices_;
  bool listening_ = false;
  float mixerDecibels_ = 0;
  AudioVoices::Key lastKey_ = 0;
};

}  // namespace eng
