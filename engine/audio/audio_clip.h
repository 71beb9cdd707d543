#pragma once
// A sound loaded by resource path: "Music/Fight/Gun" is the file
// <asset folder>/Music/Fight/Gun.wav, a 16-bit PCM WAV file (mono or more
// channels, any rate). Clips are immutable and cached by path; a missing or
// bad file is logged once per path and loads as null, never a crash.
// Load and the cache are main thread only; a loaded clip's data may be read
// from the audio thread.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class AudioClip {
 public:
  // Largest WAV file read (bytes); larger ones are refused as bad.
  static constexpr std::size_t kMaxFileBytes = 64u << 20;

  // The cached clip for `path`, or null (logged the first time) when the file
  // is missing or not a 16-bit PCM WAV file.
  static std::shared_ptr<const AudioClip> Load(std::string_view path);
  // Forgets the cache, failures included (tests that rewrite assets).
  static void ClearCache();
  // Parses WAV bytes; null with `error` set when they are not a 16-bit PCM WAV.
  static std::shared_ptr<const AudioClip> FromWav(std::span<const std::uint8_t> bytes,
                                                  std::string path, std::string& error);

  const std::string& path() const { return path_; }
  int rate() const { return rate_; }  // frames per second
  int channels() const { return channels_; }
  std::size_t frames() const { return channels_ ? samples_.size() / channels_ : 0; }
  // Seconds.
  double length() const { return rate_ ? double(frames()) / rate_ : 0.0; }
  // Interleaved samples, frames() x channels().
  const std::vector<std::int16_t>& samples() const { return samples_; }

  AudioClip(std::string path, int rate, int channels, std::vector<std::int16_t> samples);

 private:
  std::string path_;
  int rate_ = 0;
  int channels_ = 0;
  std::vector<std::int16_t> samples_;
};

}  // namespace eng
