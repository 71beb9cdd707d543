// The frame's order: creation, start before the first update, per-frame calls
// in creation order, end-of-frame snapshot, quit delivery.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/host/headless_host.h"
#include "engine/platform/android_bridge.h"
#include "engine/platform/app.h"
#include "engine/platform/main_thread.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "recorder.h"
#include "tests/support/process_state.h"

namespace eng {
namespace {

class FrameOrderTest : public ::testing::Test {
 protected:
  void SetUp() override { eng::test::ResetProcessState(); }
  void TearDown() override { eng::test::ResetProcessState(); }
  // The frame calls noted in the log, in order.
  std::vector<std::string> Updates() const {
    std::vector<std::string> updates;
    for (const auto& line : log) {
      if (line.find("update") != std::string::npos) updates.push_back(line);
    }
    return updates;
  }
  std::vector<std::string> log;
  Scene scene;
  HeadlessHost host{scene, {.dt = 0.02, .paced = false}};
};

TEST_F(FrameOrderTest, CreationRunsAtOnceAndStartPrecedesTheFirstCalls) {
  SceneObject* o = scene.Create("A");
  o->Add<test::Recorder>(&log);
  EXPECT_EQ(log, (std::vector<std::string>{"create@0", "enable@0"}));
  host.RunFrames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"create@0", "enable@0", "start@1", "fixed@1", "update@1",
                                           "late@1", "fixed@2", "update@2", "late@2"}));
}

// Every step of one frame, each noting the engine time it sees.
TEST_F(FrameOrderTest, OneFrameRunsEveryStepInItsPlace) {
  auto note = [this](const std::string& what) {
    log.push_back(what + "@" + std::to_string(Time::Now()));
  };
  struct Stepper : Behaviour {
    std::function<void(const std::string&)> note;
    void OnStart() override { note("start"); }
    void OnFixedStep() override { note("fixed"); }
    void OnFrame() override { note("update"); }
    void OnLateFrame() override {
      note("late");
      Destroy(&object());
    }
    void OnRemoved() override { note("destroy"); }
  };
  host.loop().AddHook(FramePhase::PlatformCallbacks, [&] { note("callback hooks"); });
  host.loop().AddHook(FramePhase::FixedStep, [&] { note("physics"); });
  host.loop().AddHook(FramePhase::Input, [&] { note("input"); });
  host.loop().AddHook(FramePhase::Render, [&] { note("render"); });
  host.loop().AddHook(FramePhase::EndOfFrame, [&] { note("tweens"); });
  auto* stepper = scene.Create("Stepper")->Add<Stepper>();
  stepper->note = note;
  stepper->StartRoutine([](Stepper* self) -> Routine {
    co_await NextFrame{};
    self->note("routine");
  }(stepper));
  stepper->StartRoutine([](Stepper* self) -> Routine {
    co_await EndOfFrame{};
    self->note("end-of-frame routine");
  }(stepper));
  MainThread().Post([&] { note("posted work"); });
  host.RunFrames(1);
  const std::string t = "@" + std::to_string(0.02);
  EXPECT_EQ(log, (std::vector<std::string>{
                     "posted work" + t, "callback hooks" + t, "start" + t, "fixed" + t,
                     "physics" + t, "input" + t, "update" + t, "routine" + t, "late" + t,
                     "render" + t, "end-of-frame routine" + t, "tweens" + t, "destroy" + t}));
  log.clear();
  host.RunFrames(1);
  EXPECT_EQ(log,
            (std::vector<std::string>{"callback hooks@0.040000", "physics@0.040000",
                                      "input@0.040000", "render@0.040000", "tweens@0.040000"}));
}

TEST_F(FrameOrderTest, ComponentAddedDuringUpdateStartsNextFrameBeforeItsUpdate) {
  struct Spawner : Behaviour {
    std::vector<std::string>* log = nullptr;
    bool done = false;
    void OnFrame() override {
      if (done) return;
      done = true;
      object().Add<test::Recorder>(log, "new");
    }
  };
  auto* spawner = scene.Create("S")->Add<Spawner>();
  spawner->log = &log;
  host.RunFrames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"new:create@1", "new:enable@1", "new:start@2",
                                           "new:fixed@2", "new:update@2", "new:late@2"}));
}

TEST_F(FrameOrderTest, UpdatesRunInCreationOrder) {
  SceneObject* parent = scene.Create("P");
  scene.Create("X")->Add<test::Recorder>(&log, "first");
  parent->Add<test::Recorder>(&log, "second");
  scene.Create("C", parent)->Add<test::Recorder>(&log, "third");
  parent->MoveToFirstSibling();
  log.clear();
  host.RunFrames(1);
  EXPECT_EQ(Updates(),
            (std::vector<std::string>{"first:update@1", "second:update@1", "third:update@1"}));
}

// The per-frame calls go only to active behaviours, yet keep creation order
// through switching off and on: an older behaviour switched back on comes
// before newer ones, and a later one switched on by an earlier one's call is
// called in the same pass, as a walk over every behaviour would.
TEST_F(FrameOrderTest, SwitchedOffAndOnBehavioursKeepCreationOrderInThePass) {
  auto* a = scene.Create("A")->Add<test::Recorder>(&log, "a");
  SceneObject* b = scene.Create("B");
  b->Add<test::Recorder>(&log, "b");
  struct Waker : Behaviour {
    Ref<SceneObject> target;
    void OnFrame() override {
      if (target) target->SetOwnActive(true);
    }
  };
  auto* waker = scene.Create("W")->Add<Waker>();
  SceneObject* d = scene.Create("D");
  d->Add<test::Recorder>(&log, "d");
  host.RunFrames(2);
  a->SetEnabled(false);
  b->SetOwnActive(false);
  d->SetOwnActive(false);
  host.RunFrames(2);  // the lists drop them
  log.clear();
  a->SetEnabled(true);
  waker->target = d;  // woken during the pass, after the waker
  host.RunFrames(1);
  b->SetOwnActive(true);
  host.RunFrames(1);
  EXPECT_EQ(Updates(), (std::vector<std::string>{"a:update@5", "d:update@5", "a:update@6",
                                                 "b:update@6", "d:update@6"}));
}

// A behaviour that pauses its frame calls is left out until it resumes them.
// Resumed during the pass by a later behaviour, it waits for the next frame;
// one coming after the resumer is called in this pass, once however often it
// is resumed; one resumed while switched off waits for its activation.
TEST_F(FrameOrderTest, PausedFrameCallsResumeInCreationOrder) {
  struct Resting : test::Recorder {
    using Recorder::Recorder;
    bool rest = true;
    void OnFrame() override {
      Note("update");
      if (rest) PauseFrameCalls();
    }
  };
  struct Waker : Behaviour {
    std::vector<Ref<Resting>> targets;
    void OnFrame() override {
      for (const Ref<Resting>& t : targets) {
        t->rest = false;
        t->ResumeFrameCalls();
        t->ResumeFrameCalls();
      }
      targets.clear();
    }
  };
  auto* a = scene.Create("A")->Add<Resting>(&log, "a");
  auto* waker = scene.Create("W")->Add<Waker>();
  auto* b = scene.Create("B")->Add<Resting>(&log, "b");
  SceneObject* cObject = scene.Create("C");
  auto* c = cObject->Add<Resting>(&log, "c");
  host.RunFrames(2);  // each called once, then paused
  waker->targets = {Ref<Resting>(a), Ref<Resting>(b)};
  host.RunFrames(2);
  cObject->SetOwnActive(false);
  c->rest = false;
  c->ResumeFrameCalls();
  host.RunFrames(1);
  cObject->SetOwnActive(true);
  host.RunFrames(1);
  EXPECT_EQ(Updates(),
            (std::vector<std::string>{"a:update@1", "b:update@1", "c:update@1", "b:update@3",
                                      "a:update@4", "b:update@4", "a:update@5", "b:update@5",
                                      "a:update@6", "b:update@6", "c:update@6"}));
}

// Start calls follow creation order, not the order behaviours were queued in:
// one created disabled and enabled after a newer one was created starts first.
TEST_F(FrameOrderTest, StartCallsRunInCreationOrder) {
  auto* older = scene.Create("Older")->Add<test::Recorder>(&log, "older");
  older->SetEnabled(false);
  host.RunFrames(1);
  scene.Create("Newer")->Add<test::Recorder>(&log, "newer");
  older->SetEnabled(true);
  log.clear();
  host.RunFrames(1);
  std::vector<std::string> starts;
  for (const auto& line : log) {
    if (line.find("start") != std::string::npos) starts.push_back(line);
  }
  EXPECT_EQ(starts, (std::vector<std::string>{"older:start@2", "newer:start@2"}));
}

// A behaviour added in another's start call is created at once but starts in
// the next frame's start step, and gets no call before that.
TEST_F(FrameOrderTest, BehaviourAddedDuringAStartCallStartsNextFrame) {
  struct Starter : Behaviour {
    std::vector<std::string>* log = nullptr;
    void OnStart() override { object().Add<test::Recorder>(log, "added"); }
  };
  scene.Create("S")->Add<Starter>()->log = &log;
  host.RunFrames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"added:create@1", "added:enable@1", "added:start@2",
                                           "added:fixed@2", "added:update@2", "added:late@2"}));
}

TEST_F(FrameOrderTest, DeactivationDisablesAndReactivationDoesNotStartAgain) {
  SceneObject* o = scene.Create("A");
  o->Add<test::Recorder>(&log);
  host.RunFrames(1);
  log.clear();
  o->SetOwnActive(false);
  host.RunFrames(1);
  o->SetOwnActive(true);
  host.RunFrames(1);
  EXPECT_EQ(log,
            (std::vector<std::string>{"disable@1", "enable@2", "fixed@3", "update@3", "late@3"}));
}

TEST_F(FrameOrderTest, BehaviourOnInactiveObjectIsCreatedAtFirstActivation) {
  SceneObject* o = scene.Create("A");
  o->SetOwnActive(false);
  o->Add<test::Recorder>(&log);
  host.RunFrames(1);
  EXPECT_TRUE(log.empty());
  o->SetOwnActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"create@1", "enable@1"}));
}

TEST_F(FrameOrderTest, FixedStepsFollowAccumulatedTime) {
  auto* r = scene.Create("A")->Add<test::Recorder>(&log);
  (void)r;
  host.SetFrameTime(0.05);  // 2.5 fixed steps per frame
  host.RunFrames(2);
  EXPECT_EQ(std::count_if(log.begin(), log.end(),
                          [](const std::string& s) { return s.rfind("fixed", 0) == 0; }),
            5);
}

// Inside a fixed step the frame time is the fixed step; outside it, the frame's dt.
TEST_F(FrameOrderTest, FrameTimeReadsTheFixedStepInsideFixedCalls) {
  struct Timer : Behaviour {
    std::vector<std::string>* log = nullptr;
    void Note(const char* where) { log->push_back(where + std::to_string(Time::FrameTime())); }
    void OnStart() override { Note("start "); }
    void OnFixedStep() override { Note("fixed "); }
    void OnFrame() override { Note("update "); }
    void OnLateFrame() override { Note("late "); }
  };
  Time::SetFixedStep(0.25);
  host.SetFrameTime(0.5);
  scene.Create("T")->Add<Timer>()->log = &log;
  host.loop().AddHook(FramePhase::FixedStep,
                      [this] { log.push_back("physics " + std::to_string(Time::FrameTime())); });
  host.loop().AddHook(FramePhase::Render,
                      [this] { log.push_back("render " + std::to_string(Time::FrameTime())); });
  host.RunFrames(1);
  const std::string half = std::to_string(0.5), quarter = std::to_string(0.25);
  EXPECT_EQ(log, (std::vector<std::string>{
                     "start " + half, "fixed " + quarter, "physics " + quarter, "fixed " + quarter,
                     "physics " + quarter, "update " + half, "late " + half, "render " + half}));
  EXPECT_FALSE(Time::inFixedStep());
  EXPECT_EQ(Time::FrameTime(), 0.5);
}

TEST_F(FrameOrderTest, QuitEndsTheLoopAfterTheFrameThenDeliversQuitCalls) {
  struct Quitter : Behaviour {
    int updates = 0;
    void OnFrame() override {
      if (++updates == 3) App::Quit();
    }
  };
  SceneObject* o = scene.Create("A");
  auto* quitter = o->Add<Quitter>();
  o->Add<test::Recorder>(&log);
  host.RunUntilQuit();
  EXPECT_EQ(quitter->updates, 3);
  EXPECT_EQ(log.back(), "quit@3");
}

TEST_F(FrameOrderTest, ThrowingHookIsLoggedAndOthersStillRun) {
  struct Thrower : Behaviour {
    void OnFrame() override { throw std::runtime_error("boom"); }
  };
  scene.Create("T")->Add<Thrower>();
  scene.Create("R")->Add<test::Recorder>(&log);
  host.RunFrames(1);
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "boom"));
  EXPECT_NE(std::find(log.begin(), log.end(), "update@1"), log.end());
}

TEST_F(FrameOrderTest, PlatformCallbacksReachTheNamedObjectBeforeStarts) {
  struct Receiver : Behaviour {
    std::vector<std::string>* log = nullptr;
    void OnCreate() override {
      RegisterMethod("HandleReward", [this](const std::string& arg) {
        log->push_back("reward:" + arg + "@" + std::to_string(Time::FrameCount()));
      });
    }
    void OnStart() override { log->push_back("start@" + std::to_string(Time::FrameCount())); }
  };
  auto* receiver = scene.Create("ADController")->Add<Receiver>();
  receiver->log = &log;
  receiver->OnCreate();  // log is set after creation in this test
  AndroidBridge::QueueCallback("ADController", "HandleReward", "ok");
  AndroidBridge::QueueCallback("Nobody", "HandleReward", "lost");
  EXPECT_TRUE(log.empty()) << "delivered between frames, not at once";
  host.RunFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"reward:ok@1", "start@1"}));
}

// Without a window nobody sees a frame: the render step draws nothing until
// pixels are asked for, and then draws the scene as it stands, which after a
// frame is after its end-of-frame step (tweens) and its destructions. A window
// draws in the render step of every frame.
TEST_F(FrameOrderTest, HeadlessDrawsWhenPixelsAreAskedForFromTheStateAfterTheFrame) {
  App::SetScreenSize(8, 8);
  SceneObject* canvas = scene.Create("Canvas");
  canvas->Add<UiCanvas>();
  SceneObject* panel = scene.Create("Panel", canvas);
  panel->Add<UiRect>()->SetSize({8, 8});
  panel->transform().SetPosition({4, 4, 0});
  UiImage* image = panel->Add<UiImage>();
  image->SetColor(Color::Red());
  SceneObject* cover = scene.Create("Cover", canvas);
  cover->Add<UiRect>()->SetSize({8, 8});
  cover->transform().SetPosition({4, 4, 0});
  cover->Add<UiImage>()->SetColor(Color::Blue());
  Renderer::Install(host.loop());
  host.loop().AddHook(FramePhase::Render, [&] { image->SetColor(Color::Green()); });
  host.loop().AddHook(FramePhase::EndOfFrame, [&] {
    if (Time::FrameCount() == 2) Destroy(cover);
  });

  const long long before = Renderer::framesRendered();
  host.RunFrames(2);
  EXPECT_EQ(Renderer::framesRendered(), before) << "no pixels asked for, none drawn";
  EXPECT_EQ(Renderer::frameBuffer().Pixel(4, 4), Rgba8::From(Color::Green()))
      << "the colour set after the render step, the cover destroyed at the frame's end";
  EXPECT_EQ(Renderer::framesRendered(), before + 1);
  Renderer::frameBuffer();
  EXPECT_EQ(Renderer::framesRendered(), before + 1) << "asked again: the same picture";

  Renderer::Install(host.loop(), DrawMode::EveryFrame);
  host.RunFrames(2);
  EXPECT_EQ(Renderer::framesRendered(), before + 3);
  image->SetColor(Color::White());
  EXPECT_EQ(Renderer::frameBuffer().Pixel(4, 4), Rgba8::From(Color::Green()))
      << "a window shows what its render step drew";
}

}  // namespace
}  // namespace eng
