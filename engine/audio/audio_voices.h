#pragma once
// The voices being heard and the mix of them: what the audio thread reads. The
// main thread starts, changes and stops voices by key; the audio thread mixes
// them into the device's buffer. Every call takes the one lock, so no scene
// object is ever touched off the main thread: a voice holds only its clip's
// immutable data and a few numbers.
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace eng {

class AudioVoices {
 public:
  using Key = std::uint64_t;

  // Starts `clip` from its beginning under `key`, replacing a voice of that key.
  void Start(Key key, std::shared_ptr<const AudioClip> clip, float gain, bool loop);
  void SetGain(Key key, float gain);
  void SetLoop(Key key, bool loop);
  void Stop(Key key);
  void StopAll();
  // Linear factor over every voice (the mixer's level), >= 0.
  void SetMasterGain(float gain);
  float masterGain() const;
  std::size_t count() const;

  // The mix's limiter: a frame louder than kLimiterCeiling sets the level at
  // once, the level falls back over about kLimiterReleaseSeconds, and while it
  // is above the ceiling every frame is scaled down by ceiling / level. So the
  // sum of many voices never reaches full scale; quieter mixes pass unchanged.
  static constexpr float kLimiterCeiling = 29000.0f;
  static constexpr float kLimiterReleaseSeconds = 0.25f;

  // Overwrites `out` (interleaved 16-bit, `channels` per frame, `rate` frames
  // a second) with the sum of the voices times their gains and the master
  // gain, held under full scale by the limiter; advances them and drops the
  // ones that ended. Clips of another rate are stepped through at their own
  // rate; mono clips go to every channel.
  void Mix(std::span<std::int16_t> out, int channels, int rate);

 private:
  struct Voice {
    Key key;
    std::shared_ptr<const AudioClip> clip;
    float gain;
    bool loop;
    double cursor = 0;  // frames into the clip
  };
  mutable std::mutex mutex_;
  std::vector<Voice> voices_;
  std::vector<float> scratch_;
  float master_ = 1.0f;
  float limiterLevel_ = 0.0f;  // the limiter's level, in sample units
};

// The linear factor of a level in decibels: 0 dB is 1, -80 dB and below is
// silence, above +20 dB counts as +20.
float DecibelsToGain(float decibels);

}  // namespace eng
