// The window host's audio device end to end, through SDL's file-writing
// driver: what a source plays comes out of the device at the mixer's level.
#include "engine/host/window/audio_device.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_output.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace eng {
namespace {

bool HasDriver(const char* name) {
  for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
    if (std::string(SDL_GetAudioDriver(i)) == name) return true;
  }
  return false;
}

TEST(AudioDeviceTest, WhatASourcePlaysComesOutAtTheMixersLevel) {
  if (!HasDriver("disk")) GTEST_SKIP() << "SDL has no file-writing audio driver here";
  const auto file = std::filesystem::temp_directory_path() /
                    ("aerolark_audio_out_" + std::to_string(::getpid()) + ".raw");
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  Time::Reset();
  {
    Scene scene;
    auto* mixer = scene.Create("audiomixer")->Add<AudioMixer>();
    mixer->ExposeParameter("MixerVolume", -6.0206f);  // half
    auto device = AudioDevice::Open();
    ASSERT_TRUE(device);
    EXPECT_TRUE(AudioOutput::Instance().listening());
    auto* source = scene.Create("Speaker")->Add<AudioSource>();
    source->SetClip(std::make_shared<const AudioClip>("Test/Constant", 44100, 1,
                                                      std::vector<std::int16_t>(44100 / 4, 20000)));
    source->SetVolume(0.5f);
    source->Play();
    // The device thread ends the quarter-second voice once it has played it.
    for (int i = 0; i < 200 && AudioOutput::Instance().voices().count() > 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(AudioOutput::Instance().voices().count(), 0u);
  }
  EXPECT_FALSE(AudioOutput::Instance().listening());
  ::unsetenv("SDL_AUDIODRIVER");
  ::unsetenv("SDL_DISKAUDIOFILE");
  std::ifstream in(file, std::ios::binary);
  std::vector<std::int16_t> samples;
  std::int16_t s;
  while (in.read(reinterpret_cast<char*>(&s), sizeof s)) samples.push_back(s);
  std::filesystem::remove(file);
  int loud = 0;
  for (std::int16_t v : samples) {
    EXPECT_TRUE(v == 0 || std::abs(v - 5000) <= 1) << v;
    loud += v != 0;
  }
  // A quarter second on two channels, whole.
  EXPECT_EQ(loud, 2 * 44100 / 4);
  Time::Reset();
}

}  // namespace
}  // namespace eng
