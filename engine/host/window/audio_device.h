#pragma once
// The window host's sound output: an SDL2 audio device whose callback mixes
// AudioOutput's voices (16-bit, stereo, 44.1 kHz, or what SDL converts from
// that). While it is open the output listens; when it cannot open (no sound
// card, e.g. under a virtual display) that is logged once and the game stays
// silent.
#include <memory>

namespace eng {

class AudioDevice {
 public:
  // Null when no device could be opened.
  static std::unique_ptr<AudioDevice> Open();
  // Takes over an opened, running SDL device (Open makes it).
  explicit AudioDevice(unsigned id) : id_(id) {}
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

 private:
  unsigned id_ = 0;
};

}  // namespace eng
