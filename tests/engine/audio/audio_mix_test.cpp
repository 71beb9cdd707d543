// The mix the device plays: voices summed at their gains and the mixer's
// "MixerVolume", held under full scale by the limiter, resampled, ended or looped; and a source's
// play reaching the mix while a device listens.
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_output.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_voices.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace eng {
namespace {

std::shared_ptr<const AudioClip> Constant(std::int16_t value, std::size_t frames, int rate = 1000,
                                          int channels = 1) {
  return std::make_shared<const AudioClip>("Test/Constant", rate, channels,
                                           std::vector<std::int16_t>(frames * channels, value));
}

std::vector<std::int16_t> Mix(AudioVoices& voices, std::size_t frames, int channels = 1,
                              int rate = 1000) {
  std::vector<std::int16_t> out(frames * channels, 123);
  voices.Mix(out, channels, rate);
  return out;
}

TEST(AudioMixTest, GainsAndTheMasterLevelScaleTheSum) {
  struct Case {
    float gain, decibels;
    std::int16_t expected;
  } cases[] = {
      {1, 0, 10000}, {0.5f, 0, 5000}, {1, -6.0206f, 5000}, {1, -20, 1000},
      {1, -80, 0},   {1, -200, 0},    {0, 0, 0},           {1, 6.0206f, 19999},
  };
  for (const Case& c : cases) {
    AudioVoices voices;
    voices.SetMasterGain(DecibelsToGain(c.decibels));
    voices.Start(1, Constant(10000, 100), c.gain, false);
    const auto out = Mix(voices, 4);
    for (std::int16_t s : out) EXPECT_NEAR(s, c.expected, 1) << c.gain << " " << c.decibels;
  }
}

// Many loud voices together: the limiter holds the sum under full scale at
// once, keeps quiet mixes as they are, and lets the level come back after
// the loud part ends.
TEST(AudioMixTest, TheLimiterKeepsTheSumUnderFullScale) {
  constexpr int kRate = 8000;
  AudioVoices voices;
  voices.Start(1, Constant(20000, 4000), 1, false);
  EXPECT_NEAR(Mix(voices, 1, 1, kRate)[0], 20000, 1) << "under the ceiling, unchanged";
  for (int k = 2; k <= 4; ++k) voices.Start(k, Constant(k % 2 ? 30000 : 25000, 800), 1, false);
  const auto loud = Mix(voices, 800, 2, kRate);
  for (std::int16_t s : loud) {
    ASSERT_LE(s, static_cast<int>(AudioVoices::kLimiterCeiling) + 1);
    ASSERT_GT(s, 0);
  }
  EXPECT_NEAR(loud.front(), AudioVoices::kLimiterCeiling, 1) << "held from the first frame";
  voices.StopAll();
  voices.Start(1, Constant(-30000, 100), 1, false);
  voices.Start(2, Constant(-30000, 100), 1, false);
  EXPECT_GE(Mix(voices, 1, 1, kRate)[0], -static_cast<int>(AudioVoices::kLimiterCeiling) - 1);
  // Quiet again: a second later the level is back.
  voices.StopAll();
  voices.Start(1, Constant(10000, 20000), 1, false);
  Mix(voices, kRate, 1, kRate);
  EXPECT_NEAR(Mix(voices, 1, 1, kRate)[0], 10000, 1);
}

TEST(AudioMixTest, VoicesEndLoopStopAndFollowTheirRate) {
  AudioVoices voices;
  voices.Start(1, Constant(100, 3), 1, false);
  voices.Start(2, Constant(10, 2), 1, true);
  EXPECT_EQ(Mix(voices, 5), (std::vector<std::int16_t>{110, 110, 110, 10, 10}));
  EXPECT_EQ(voices.count(), 1u);  // the one-pass voice ended
  voices.SetLoop(2, false);
  Mix(voices, 4);
  EXPECT_EQ(voices.count(), 0u);
  // Starting a key again restarts it; stopping silences it.
  voices.Start(3, Constant(7, 100), 1, true);
  voices.Start(3, Constant(8, 100), 1, true);
  EXPECT_EQ(Mix(voices, 1)[0], 8);
  voices.SetGain(3, 2);
  EXPECT_EQ(Mix(voices, 1)[0], 16);
  voices.Stop(3);
  EXPECT_EQ(Mix(voices, 2), (std::vector<std::int16_t>{0, 0}));
  // A mono clip at half the device's rate: each sample twice, on both channels.
  auto ramp =
      std::make_shared<const AudioClip>("Test/Ramp", 500, 1, std::vector<std::int16_t>{1, 2, 3});
  voices.Start(4, ramp, 1, false);
  EXPECT_EQ(Mix(voices, 4, 2, 1000), (std::vector<std::int16_t>{1, 1, 1, 1, 2, 2, 2, 2}));
}

TEST(AudioMixTest, AMixerVolumeAndASourcesPlayReachTheMix) {
  Time::Reset();
  AudioOutput& output = AudioOutput::Instance();
  output.SetListening(true);  // as the window host's device does
  {
    Scene scene;
    auto* mixer = scene.Create("audiomixer")->Add<AudioMixer>();
    mixer->ExposeParameter("MixerVolume", -20.0f);
    EXPECT_NEAR(output.voices().masterGain(), 0.1f, 1e-6f);
    EXPECT_TRUE(mixer->SetFloat("MixerVolume", -6.0206f));
    EXPECT_FALSE(mixer->SetFloat("Other", 3));
    auto* source = scene.Create("Speaker")->Add<AudioSource>();
    source->SetClip(Constant(20000, 1000));
    source->SetVolume(0.5f);
    source->Play();
    EXPECT_NEAR(Mix(output.voices(), 2)[1], 5000, 1);
    // Volume changes reach the playing voice, and a stop silences it.
    source->SetVolume(1.0f);
    EXPECT_NEAR(Mix(output.voices(), 1)[0], 10000, 1);
    source->PlayOnce(Constant(20000, 1000), 0.5f);
    EXPECT_NEAR(Mix(output.voices(), 1)[0], 15000, 1);
    source->Stop();
    EXPECT_EQ(output.voices().count(), 0u);
    // Silence at the bottom of the slider's range.
    mixer->SetFloat("MixerVolume", -80.0f);
    source->SetLoop(true);
    source->Play();
    EXPECT_EQ(Mix(output.voices(), 1)[0], 0);
  }
  // The scene's end silences its sources and gives the output back its full level.
  EXPECT_EQ(output.voices().count(), 0u);
  EXPECT_EQ(output.voices().masterGain(), 1.0f);
  output.SetListening(false);
  EXPECT_EQ(output.voices().count(), 0u);
  Time::Reset();
}

}  // namespace
}  // namespace eng
