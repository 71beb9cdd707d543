/*
 * Feeds AudioOutput's voices to an SDL playback device. Open starts SDL's audio subsystem, opens a
 * device and unpauses it; from then on SDL calls MixCallback on its own thread whenever it needs
 * samples. The destructor closes the device before it releases the subsystem.
 */
#include "engine/host/window/audio_device.h"

#include <SDL.h>

#include <span>
#include <string>

#include "engine/audio/audio_output.h"
#include "engine/core/log.h"
#include "engine/host/window/sdl_library.h"

namespace eng {
namespace {

struct Format {
  int channels;
  int rate;
};

// Runs on SDL's audio thread: reads only the voice list, under its lock.
void MixCallback(void* format, Uint8* stream, int bytes) {
  const auto* f = static_cast<const Format*>(format);
  // SDL counts in bytes, the mixer in samples: 4096 bytes are 2048 samples, or 1024 stereo frames.
  std::span<std::int16_t> out(reinterpret_cast<std::int16_t*>(stream),
                              std::size_t(bytes) / sizeof(std::int16_t));
  AudioOutput::Instance().voices().Mix(out, f->channels, f->rate);
}

// Static, because SDL keeps the pointer and hands it to each callback.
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
  const SdlFunctions* loaded = LoadSdl();
  if (!loaded) return nullptr;
  const SdlFunctions& sdl = *loaded;
  if (sdl.initSubSystem(SDL_INIT_AUDIO) != 0) {
    LogOnce(std::string("audio: no sound output, staying silent: ") + sdl.getError());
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
  // The last 0 allows no format changes: SDL converts to the hardware's format itself, so
  // DeviceFormat stays true for the callback.
  const SDL_AudioDeviceID id = sdl.openAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) {
    LogOnce(std::string("audio: no sound output, staying silent: ") + sdl.getError());
    sdl.quitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  auto device = std::make_unique<AudioDevice>(id);
  AudioOutput::Instance().SetListening(true);
  // SDL opens devices paused; callbacks start here.
  sdl.pauseAudioDevice(id, 0);
  return device;
}

AudioDevice::~AudioDevice() {
  const SdlFunctions* sdl = LoadSdl();
  if (sdl) sdl->closeAudioDevice(id_);  // waits for a running callback to finish
  AudioOutput::Instance().SetListening(false);
  if (sdl) sdl->quitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace eng
