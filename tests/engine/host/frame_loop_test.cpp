// The frame loop's guards: a hook that throws is logged and the frame goes on
// to its end-of-frame routines and pending destructions.
#include "engine/host/frame_loop.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/host/headless_host.h"
#include "engine/platform/app.h"
#include "tests/support/process_state.h"

namespace eng {
namespace {

struct Probe : Behaviour {
  std::vector<std::string>* notes = nullptr;
  void OnRemoved() override { notes->push_back("destroyed"); }
};

TEST(FrameLoopGuardTest, AThrowingHookDoesNotSkipTheRestOfTheFrame) {
  struct Case {
    FramePhase phase;
    bool standardException;
    const char* logged;
  };
  const Case cases[] = {
      {FramePhase::Input, true, "input hook: ui broke"},
      {FramePhase::FixedStep, true, "fixed-step hook: ui broke"},
      {FramePhase::Layout, true, "layout hook: ui broke"},
      {FramePhase::Render, true, "render hook: ui broke"},
      {FramePhase::Render, false, "render hook: unknown exception"},
      {FramePhase::PlatformCallbacks, false, "platform-callback hook: unknown exception"},
      {FramePhase::EndOfFrame, true, "end-of-frame hook: ui broke"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    eng::test::ResetProcessState();
    Log::SetEcho(false);
    std::vector<std::string> notes;
    {
      Scene scene;
      HeadlessHost host(scene, {.dt = 0.25, .paced = false});
      Time::SetFixedStep(0.25);
      host.loop().AddHook(c.phase, [&c] {
        if (c.standardException) throw std::runtime_error("ui broke");
        throw 7;
      });
      // A hook after the failing one in the same phase still runs.
      host.loop().AddHook(c.phase, [&notes] { notes.push_back("next hook"); });
      SceneObject* doomed = scene.Create("Doomed");
      doomed->Add<Probe>()->notes = &notes;
      auto* owner = scene.Create("Owner")->Add<Probe>();
      owner->notes = &notes;
      owner->StartRoutine([](std::vector<std::string>* out) -> Routine {
        co_await EndOfFrame{};
        out->push_back("end of frame");
      }(&notes));
      Destroy(doomed);

      EXPECT_EQ(host.RunFrames(1), 1);
      // End-of-frame hooks run after the end-of-frame routines.
      const std::vector<std::string> expected =
          c.phase == FramePhase::EndOfFrame
              ? std::vector<std::string>{"end of frame", "next hook", "destroyed"}
              : std::vector<std::string>{"next hook", "end of frame", "destroyed"};
      EXPECT_EQ(notes, expected);
      EXPECT_EQ(scene.Find("Doomed"), nullptr);
      EXPECT_TRUE(Log::Contains(LogLevel::Error, c.logged));
      // The loop is not left broken: the next frame runs the hooks again.
      EXPECT_EQ(host.RunFrames(1), 1);
      EXPECT_EQ(notes.back(), "next hook");
    }
    Time::SetFixedStep(0.02);
    Log::SetEcho(true);
  }
  eng::test::ResetProcessState();
}

}  // namespace
}  // namespace eng
