#include "engine/host/window/audio_device.h"

#include <SDL.h>

#include <span>
#include <string>

#include "engine/audio/audio_output.h"
#include "engine/core/log.h"

namespace eng {
namespace {

struct Format {
  int channels;
  int rate;
};

// Runs on SDL's audio thread: reads only the voice list, under its lock.
void MixCallback(void* format, Uint8* stream, int bytes) {
  const auto* f = static_cast<const Format*>(format);
  std::span<std::int16_t> out(reinterpret_cast<std::int16_t*>(stream),
                              std::size_t(bytes) / sizeof(std::int16_t));
  AudioOutput::Instance().voices().Mix(out, f->channels, f->rate);
}

Format& DeviceFormat() {
  static Format format{2, 44100};
  return format;
}

void LogOnce(const std::string& text) {
  static bool logged = false;
  if (logged) return;
  logged = true;
  Log::Info(text);
}

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::Open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    LogOnce(std::string("audio: no sound output, staying silent: ") + SDL_GetError());
    return nullptr;
  }
  SDL_AudioSpec want{};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = MixCallback;
  want.userdata = &DeviceFormat();
  SDL_AudioSpec have{};
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) {
    LogOnce(std::string("audio: no sound output, staying silent: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  auto device = std::make_unique<AudioDevice>(id);
  AudioOutput::Instance().SetListening(true);
  SDL_PauseAudioDevice(id, 0);
  return device;
}

AudioDevice::~AudioDevice() {
  SDL_CloseAudioDevice(id_);  // waits for a running callback to finish
  AudioOutput::Instance().SetListening(false);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace eng
