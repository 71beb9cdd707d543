// Audio sources through the headless host: what plays, for how long in engine
// time, what a one-shot, a stop, a loop and switching off do, and the
// template type.
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/assets/templates.h"
#include "engine/audio/audio_components.h"
#include "engine/audio/audio_output.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/host/headless_host.h"
#include "engine/platform/paths.h"

namespace eng {
namespace {

// Steps a headless host in frames of exactly 1/64 second and watches what AudioSource reports and
// what AudioOutput records as played. Both the step and the clip length are binary fractions, so
// engine time adds up without rounding and the tests can name the exact frame on which a clip
// ends. The clips are silent: these tests look at state and timing, not at sound.
constexpr double kFrame = 1.0 / 64.0;

// A quarter second of silence at 1024 frames a second.
std::shared_ptr<const AudioClip> QuarterSecond(const std::string& path = "Test/Quarter") {
  // 256 frames at 1024 a second last 0.25 seconds, which is 16 steps of the host.
  return std::make_shared<const AudioClip>(path, 1024, 1, std::vector<std::int16_t>(256, 0));
}

// The scene owns the object and the source, so both raw pointers are good only while scene_ lives.
class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() {
    Time::Reset();
    Time::SetFixedStep(kFrame);
    scene_ = std::make_unique<Scene>();
    host_ = std::make_unique<HeadlessHost>(*scene_, HeadlessHost::Options{kFrame, false});
    // The output is a single instance for the whole process, so plays recorded by an earlier test
    // would spoil the counts.
    AudioOutput::Instance().ClearPlayed();
    object_ = scene_->Create("Speaker");
    source_ = object_->Add<AudioSource>();
  }
  ~AudioSourceTest() override {
    // The host was built on a reference to the scene, so it goes first. Left to the members' own
    // destruction, both would outlive the Time::Reset below.
    host_.reset();
    scene_.reset();
    Time::Reset();
  }
  // Runs frames until engine time reaches `seconds` (dyadic, so exact).
  void RunTo(double seconds) {
    while (Time::Now() < seconds) host_->Step();
  }
  // Refers to the live list, so each call also sees plays recorded since the last one.
  static const std::deque<AudioPlay>& Played() { return AudioOutput::Instance().played(); }

  std::unique_ptr<Scene> scene_;
  std::unique_ptr<HeadlessHost> host_;
  SceneObject* object_;
  AudioSource* source_;
};

TEST_F(AudioSourceTest, AClipThatDoesNotLoopStopsPlayingAfterItsLength) {
  // Starts away from zero so that the time recorded for the play, 0.5, cannot be mistaken for a
  // default.
  RunTo(0.5);
  source_->SetClip(QuarterSecond());
  EXPECT_EQ(source_->clip(), "Test/Quarter");
  EXPECT_FALSE(source_->playing());
  source_->Play();
  EXPECT_TRUE(source_->playing());
  // One frame before the end, at 0.734375, the clip still plays. At 0.75, which is 0.5 plus its
  // length, it has already stopped.
  RunTo(0.75 - kFrame);
  EXPECT_TRUE(source_->playing());
  RunTo(0.75);
  EXPECT_FALSE(source_->playing());
  ASSERT_EQ(Played().size(), 1u);
  EXPECT_EQ(Played()[0].clip, "Test/Quarter");
  EXPECT_EQ(Played()[0].object, "Speaker");
  EXPECT_EQ(Played()[0].time, 0.5);
  EXPECT_FALSE(Played()[0].once);
  // Playing again starts from the beginning.
  source_->Play();
  RunTo(1.0 - kFrame);
  EXPECT_TRUE(source_->playing());
  RunTo(1.0);
  EXPECT_FALSE(source_->playing());
}

TEST_F(AudioSourceTest, LoopingPlaysUntilStoppedOrTheLastPassEnds) {
  source_->SetClip(QuarterSecond());
  source_->SetLoop(true);
  source_->Play();
  RunTo(2.0);
  EXPECT_TRUE(source_->playing());
  source_->Stop();
  EXPECT_FALSE(source_->playing());
  // Looping off in the middle of a pass: that pass is the last.
  source_->Play();
  RunTo(2.375);  // 1.5 passes in
  // This play began at 2.0, so the pass under way began at 2.25 and ends at 2.5.
  source_->SetLoop(false);
  EXPECT_TRUE(source_->playing());
  RunTo(2.5 - kFrame);
  EXPECT_TRUE(source_->playing());
  RunTo(2.5);
  EXPECT_FALSE(source_->playing());
  // The record keeps the loop setting from the moment of Play; switching it off later does not
  // change it.
  EXPECT_TRUE(Played().back().loop);
}

TEST_F(AudioSourceTest, OneShotsPlayBesideTheClipAtTheirVolume) {
  source_->SetClip(QuarterSecond());
  source_->SetVolume(0.5f);
  source_->PlayOnce(QuarterSecond("Test/Shot"), 0.5f);
  // playing() speaks for the source's own clip, so a one-shot does not count and does not replace
  // the clip either.
  EXPECT_FALSE(source_->playing());
  EXPECT_EQ(source_->clip(), "Test/Quarter");
  ASSERT_EQ(Played().size(), 1u);
  EXPECT_EQ(Played()[0].clip, "Test/Shot");
  EXPECT_TRUE(Played()[0].once);
  // The one-shot's volume is multiplied by the source's: 0.5 times 0.5 is 0.25.
  EXPECT_FLOAT_EQ(Played()[0].volume, 0.25f);
  // Volumes are clamped.
  source_->SetVolume(3.0f);
  EXPECT_EQ(source_->volume(), 1.0f);
  source_->SetVolume(-1.0f);
  EXPECT_EQ(source_->volume(), 0.0f);
}

TEST_F(AudioSourceTest, NothingPlaysWithoutAClipOrWhileSwitchedOff) {
  source_->Play();  // no clip yet
  EXPECT_FALSE(source_->playing());
  source_->SetClip(QuarterSecond());
  source_->SetLoop(true);
  source_->Play();
  // Switching the object off silences it; the clip stays.
  object_->SetOwnActive(false);
  EXPECT_FALSE(source_->playing());
  // Plays asked for while the object is off are dropped, not kept for later: the source is still
  // silent once the object is on again.
  source_->Play();
  source_->PlayOnce(QuarterSecond("Test/Shot"));
  EXPECT_FALSE(source_->playing());
  object_->SetOwnActive(true);
  EXPECT_FALSE(source_->playing());
  EXPECT_EQ(source_->clip(), "Test/Quarter");
  source_->SetEnabled(false);
  source_->Play();
  EXPECT_FALSE(source_->playing());
  // Only the Play made with a clip and everything switched on was recorded. The one without a
  // clip, the two with the object off and the one with the source disabled left nothing.
  EXPECT_EQ(Played().size(), 1u);
  // Changing the clip stops the one playing.
  source_->SetEnabled(true);
  source_->Play();
  source_->SetClip(QuarterSecond("Test/Other"));
  EXPECT_FALSE(source_->playing());
}

TEST_F(AudioSourceTest, PlayAtStartPlaysEachTimeItBecomesActive) {
  source_->SetClip(QuarterSecond());
  // Setting this on a source that is already active plays nothing. The two plays counted at the
  // end come from the two activations.
  source_->SetPlayAtStart(true);
  object_->SetOwnActive(false);
  object_->SetOwnActive(true);
  EXPECT_TRUE(source_->playing());
  object_->SetOwnActive(false);
  object_->SetOwnActive(true);
  EXPECT_EQ(Played().size(), 2u);
}

TEST_F(AudioSourceTest, TemplatesAndCopiesCarryTheSettings) {
  const char* source = std::getenv("AEROLARK_SOURCE_DIR");
  ASSERT_TRUE(source);
  Paths::SetAssetFolder(std::string(source) + "/assets");
  // The type name has to be registered before Build can make an AudioSource from the text.
  RegisterAudioComponents();
  auto tree = Templates::Build(Json::parse(R"({
    "name": "Alarm", "components": [ { "type": "AudioSource", "clip": "Music/Other/Count",
      "loop": true, "volume": 0.25, "playAtStart": true } ] })"),
                               "test");
  ASSERT_TRUE(tree);
  SceneObject* alarm = scene_->Adopt(std::move(tree), nullptr);
  // The alarm is already playing when it is copied. The copy starts by its own play at start, so
  // the output records two plays, one for each object.
  SceneObject* copy = scene_->Copy(*alarm);
  for (SceneObject* o : {alarm, copy}) {
    auto* s = o->Get<AudioSource>();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->clip(), "Music/Other/Count");
    EXPECT_TRUE(s->loop());
    EXPECT_EQ(s->volume(), 0.25f);
    EXPECT_TRUE(s->playing()) << "played at start";
  }
  EXPECT_EQ(Played().size(), 2u);
  Paths::SetAssetFolder("");
}

}  // namespace
}  // namespace eng
