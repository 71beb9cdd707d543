/*
 * Holds the voices under one mutex and sums them into 16-bit output. Other calls add, change or
 * remove voices by key; Mix moves each cursor on, drops finished voices and runs the sum through a
 * limiter whose level carries over from one buffer to the next.
 */
#include "engine/audio/audio_voices.h"

#include <algorithm>
#include <cmath>

namespace eng {

float DecibelsToGain(float decibels) {
  if (!(decibels > -80.0f)) return 0.0f;  // NaN too
  // Amplitude is 10^(dB/20): -20 dB gives 0.1, and 40 dB is capped at 20, giving 10.
  return std::pow(10.0f, std::min(decibels, 20.0f) / 20.0f);
}

void AudioVoices::Start(Key key, std::shared_ptr<const AudioClip> clip, float gain, bool loop) {
  // Empty clips must stay out: Mix takes fmod by the clip length and indexes its samples.
  if (!clip || clip->frames() == 0) return;
  std::lock_guard lock(mutex_);
  std::erase_if(voices_, [key](const Voice& v) { return v.key == key; });
  voices_.push_back(Voice{key, std::move(clip), gain, loop});
}

void AudioVoices::SetGain(Key key, float gain) {
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_) {
    if (v.key == key) v.gain = gain;
  }
}

void AudioVoices::SetLoop(Key key, bool loop) {
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_) {
    if (v.key == key) v.loop = loop;
  }
}

void AudioVoices::Stop(Key key) {
  std::lock_guard lock(mutex_);
  std::erase_if(voices_, [key](const Voice& v) { return v.key == key; });
}

void AudioVoices::StopAll() {
  std::lock_guard lock(mutex_);
  voices_.clear();
}

void AudioVoices::SetMasterGain(float gain) {
  std::lock_guard lock(mutex_);
  master_ = std::max(gain, 0.0f);
}

float AudioVoices::masterGain() const {
  std::lock_guard lock(mutex_);
  return master_;
}

std::size_t AudioVoices::count() const {
  std::lock_guard lock(mutex_);
  return voices_.size();
}

void AudioVoices::Mix(std::span<std::int16_t> out, int channels, int rate) {
  std::lock_guard lock(mutex_);
  if (channels < 1 || rate < 1) {
    std::fill(out.begin(), out.end(), std::int16_t(0));
    return;
  }
  const std::size_t frames = out.size() / channels;
  // Summing in float lets loud mixes pass the 16-bit range until the limiter scales them.
  scratch_.assign(out.size(), 0.0f);
  for (Voice& v : voices_) {
    const AudioClip& clip = *v.clip;
    const std::size_t length = clip.frames();
    const int from = clip.channels();
    const auto& samples = clip.samples();
    // Clip frames per output frame: a 22050 Hz clip at an output rate of 44100 steps by 0.5, so
    // each clip frame is used twice.
    const double step = double(clip.rate()) / rate;
    const float gain = v.gain * master_;
    for (std::size_t f = 0; f < frames; ++f) {
      if (v.cursor >= double(length)) {
        if (!v.loop) break;
        // Keeping the overshoot holds the loop in time: with 100 frames, a cursor of 100.5 wraps
        // to 0.5, not 0.
        v.cursor = std::fmod(v.cursor, double(length));
      }
      const std::size_t at = std::size_t(v.cursor) * from;
      for (int c = 0; c < channels; ++c) {
        // Output channels beyond the clip's own repeat its last one; clip channels beyond the
        // output's are not heard.
        scratch_[f * channels + c] += gain * samples[at + std::min(c, from - 1)];
      }
      v.cursor += step;
    }
  }
  std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.cursor >= v.clip->frames(); });
  // Per-frame decay that leaves about 37% of the level after kLimiterReleaseSeconds, whatever the
  // rate.
  const float release = std::exp(-1.0f / (kLimiterReleaseSeconds * float(rate)));
  for (std::size_t f = 0; f < frames; ++f) {
    float* frame = &scratch_[f * channels];
    float peak = 0;
    for (int c = 0; c < channels; ++c) peak = std::max(peak, std::fabs(frame[c]));
    // A peak of 58000 lifts the level at once, so the frame is halved to 29000.
    limiterLevel_ = std::max(peak, limiterLevel_ * release);
    if (limiterLevel_ > kLimiterCeiling) {
      const float scale = kLimiterCeiling / limiterLevel_;
      for (int c = 0; c < channels; ++c) frame[c] *= scale;
    }
  }
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float s = i < frames * channels ? scratch_[i] : 0.0f;
    out[i] = std::int16_t(std::clamp(std::lround(s), -32768l, 32767l));
  }
}

}  // namespace eng
