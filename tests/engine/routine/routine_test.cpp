// Routines: wait kinds and their exact boundaries, nesting, ownership and errors.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/host/headless_host.h"
#include "tests/engine/core/recorder.h"

namespace eng {
namespace {

class Runner : public Behaviour {};

class RoutineTest : public ::testing::Test {
 protected:
  void SetUp() override { Time::Reset(); }
  Runner* NewRunner() { return scene.Create("Runner")->Add<Runner>(); }
  Scene scene;
  HeadlessHost host{scene, {.dt = 0.25, .paced = false}};
};

// Frame n runs at engine time n * dt. A wait of s seconds begun at time t
// ends at the first frame where now - t >= s.
struct WaitCase {
  double dt;
  double seconds;
  long long expectedFrame;
};

class WaitSecondsBoundary : public ::testing::TestWithParam<WaitCase> {};

TEST_P(WaitSecondsBoundary, EndsAtFirstFrameWhereElapsedReachesTheWait) {
  Time::Reset();
  Scene scene;
  HeadlessHost host(scene, {.dt = GetParam().dt, .paced = false});
  auto* runner = scene.Create("R")->Add<Runner>();
  host.RunFrames(1);  // start at frame 1, time = dt
  long long resumedAt = -1;
  const double seconds = GetParam().seconds;
  runner->StartRoutine([](double s, long long* at) -> Routine {
    co_await WaitSeconds{s};
    *at = Time::FrameCount();
  }(seconds, &resumedAt));
  host.RunFrames(40);
  EXPECT_EQ(resumedAt, GetParam().expectedFrame);
}

INSTANTIATE_TEST_SUITE_P(Dyadic, WaitSecondsBoundary,
                         ::testing::Values(WaitCase{0.25, 0.5, 3},   // exactly 2 frames
                                           WaitCase{0.25, 0.25, 2},  // exactly 1 frame
                                           WaitCase{0.25, 0.26, 3},  // just over one frame
                                           WaitCase{0.25, 0.0, 2},   // never the same frame
                                           WaitCase{1.0 / 64, 0.125, 9}, WaitCase{0.5, 1.0, 3}));

// At the frame times players have, summed times round: a wait as long as
// n frames still ends after exactly n frames, every time over a long run, and
// a frame-time wait resumes on the very next frame.
class WaitsAtPlayersFrameTimes : public ::testing::TestWithParam<double> {};

TEST_P(WaitsAtPlayersFrameTimes, EndOnTheFrameTheirTimeIsReached) {
  const double dt = GetParam();
  Time::Reset();
  Scene scene;
  HeadlessHost host(scene, {.dt = dt, .paced = false});
  auto* runner = scene.Create("R")->Add<Runner>();
  host.RunFrames(1);
  std::vector<long long> threeFrames, frameTime, tenth;
  runner->StartRoutine([](double d, std::vector<long long>* at) -> Routine {
    for (;;) {
      co_await WaitSeconds{3 * d};
      at->push_back(Time::FrameCount());
    }
  }(dt, &threeFrames));
  runner->StartRoutine([](std::vector<long long>* at) -> Routine {
    for (;;) {
      co_await WaitFrameTime{};
      at->push_back(Time::FrameCount());
    }
  }(&frameTime));
  // A float interval counts as the decimal it stands for.
  runner->StartRoutine([](std::vector<long long>* at) -> Routine {
    for (;;) {
      co_await WaitSeconds{0.1f};
      at->push_back(Time::FrameCount());
    }
  }(&tenth));
  host.RunFrames(3000);
  auto gaps = [](const std::vector<long long>& at) {
    std::set<long long> seen;
    for (std::size_t i = 1; i < at.size(); ++i) seen.insert(at[i] - at[i - 1]);
    return seen;
  };
  EXPECT_EQ(gaps(threeFrames), std::set<long long>{3});
  EXPECT_EQ(gaps(frameTime), std::set<long long>{1});
  const auto tenthFrames = static_cast<long long>(std::ceil(0.1 / dt - 1e-6));
  EXPECT_EQ(gaps(tenth), std::set<long long>{tenthFrames});
}

INSTANTIATE_TEST_SUITE_P(Players, WaitsAtPlayersFrameTimes,
                         ::testing::Values(1.0 / 30, 0.02, 1.0 / 60, 1.0 / 120, 1.0 / 144));

// A delayed call is due at its time even when the summed frame times fall a
// hair short of it.
TEST(DelayedCallAtPlayersFrameTimes, RunsOnTheFrameItsTimeIsReached) {
  struct Caller : Behaviour {
    std::vector<long long> at;
    void OnCreate() override {
      RegisterMethod("Ring", [this](const std::string&) { at.push_back(Time::FrameCount()); });
    }
  };
  Time::Reset();
  Scene scene;
  HeadlessHost host(scene, {.dt = 0.02, .paced = false});
  auto* caller = scene.Create("C")->Add<Caller>();
  host.RunFrames(1);
  for (int i = 0; i < 200; ++i) {
    const long long from = Time::FrameCount();
    caller->DelayCall("Ring", 0.06);
    host.RunFrames(3);
    ASSERT_EQ(caller->at.size(), static_cast<std::size_t>(i + 1)) << "after " << from;
    EXPECT_EQ(caller->at.back(), from + 3);
  }
}

TEST_F(RoutineTest, StartRunsToTheFirstWaitAtOnce) {
  auto* runner = NewRunner();
  int steps = 0;
  runner->StartRoutine([](int* s) -> Routine {
    ++*s;
    co_await NextFrame{};
    ++*s;
  }(&steps));
  EXPECT_EQ(steps, 1);
  host.RunFrames(1);
  EXPECT_EQ(steps, 2);
}

TEST_F(RoutineTest, RoutineOfUnstartedBehaviourWaitsForItsStart) {
  auto* runner = NewRunner();  // start runs in frame 1
  std::vector<std::string> log;
  runner->StartRoutine([](std::vector<std::string>* l) -> Routine {
    co_await NextFrame{};
    l->push_back("resumed@" + std::to_string(Time::FrameCount()));
  }(&log));
  host.RunFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"resumed@1"}));

  // Added during a per-frame call, its start comes in the next frame; the
  // end of this frame must not resume its routine before that.
  struct Late : Behaviour {
    std::vector<std::string>* log = nullptr;
    void OnActivated() override {
      StartRoutine([](std::vector<std::string>* l) -> Routine {
        co_await EndOfFrame{};
        l->push_back("end-of-frame@" + std::to_string(Time::FrameCount()));
      }(log));
    }
    void OnStart() override { log->push_back("start@" + std::to_string(Time::FrameCount())); }
  };
  struct Spawner : Behaviour {
    std::vector<std::string>* log = nullptr;
    void OnFrame() override {
      if (!log) return;
      auto late = std::make_unique<Late>();
      late->log = std::exchange(log, nullptr);
      object().Add(std::move(late));
    }
  };
  log.clear();
  scene.Create("Spawner")->Add<Spawner>()->log = &log;
  host.RunFrames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"start@3", "end-of-frame@3"}));
}

TEST_F(RoutineTest, EndOfFrameUsesASnapshot) {
  auto* runner = NewRunner();
  host.RunFrames(1);
  std::vector<long long> frames;
  runner->StartRoutine([](std::vector<long long>* f) -> Routine {
    co_await EndOfFrame{};  // begun outside a frame: the next end of frame
    f->push_back(Time::FrameCount());
    co_await EndOfFrame{};  // begun in the end-of-frame step: the next frame's
    f->push_back(Time::FrameCount());
  }(&frames));
  host.RunFrames(3);
  EXPECT_EQ(frames, (std::vector<long long>{2, 3}));
}

TEST_F(RoutineTest, WaitConditionAndFrameTimeAndNested) {
  auto* runner = NewRunner();
  host.RunFrames(1);
  bool flag = false;
  std::vector<std::string> log;
  auto child = [](std::vector<std::string>* l) -> Routine {
    l->push_back("child-begin");
    co_await WaitFrameTime{};
    l->push_back("child-end@" + std::to_string(Time::FrameCount()));
  };
  runner->StartRoutine([](bool* f, std::vector<std::string>* l, auto makeChild) -> Routine {
    co_await WaitCondition{[f] { return *f; }};
    l->push_back("flag@" + std::to_string(Time::FrameCount()));
    co_await makeChild(l);
    l->push_back("parent-end@" + std::to_string(Time::FrameCount()));
  }(&flag, &log, child));
  host.RunFrames(2);
  EXPECT_TRUE(log.empty());
  flag = true;
  host.RunFrames(4);
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(log[0], "flag@4");
  EXPECT_EQ(log[1], "child-begin");
  EXPECT_EQ(log[2], "child-end@5");
  EXPECT_EQ(log[3], "parent-end@5") << "the parent goes on in the step its child ends in";
}

// Also when older routines end while the chain waits, so that the chain's
// entries move down when the ended ones are dropped.
TEST_F(RoutineTest, NestedEndsPassUpAChainInOneStep) {
  for (const int endingBefore : {0, 40}) {
    SCOPED_TRACE(endingBefore);
    auto* runner = NewRunner();
    host.RunFrames(1);
    const long long f = Time::FrameCount();  // a frame boundary of the 0.25 s frames
    auto waitFrames = [](int frames) -> Routine {
      for (int i = 0; i < frames; ++i) co_await NextFrame{};
    };
    for (int i = 0; i < endingBefore; ++i) runner->StartRoutine(waitFrames(1 + i % 2));
    std::vector<std::string> log;
    auto note = [&log, f](const char* what) {
      log.push_back(std::string(what) + "@" + std::to_string(Time::FrameCount() - f));
    };
    auto inner = [](decltype(note)* n) -> Routine {
      co_await WaitSeconds{0.5};
      (*n)("inner");
    };
    auto middle = [](decltype(note)* n, decltype(inner) in) -> Routine {
      co_await in(n);
      (*n)("middle");
    };
    runner->StartRoutine(
        [](decltype(note)* n, decltype(middle) mid, decltype(inner) in) -> Routine {
          co_await mid(n, in);
          (*n)("outer");
          co_await NextFrame{};
          (*n)("outer-next");
        }(&note, middle, inner));
    host.RunFrames(4);
    EXPECT_EQ(log, (std::vector<std::string>{"inner@2", "middle@2", "outer@2", "outer-next@3"}));
    EXPECT_EQ(scene.routines().RunningCount(), 0u);
    scene.Destroy(&runner->object());
    host.RunFrames(1);
  }
}

TEST_F(RoutineTest, WaitsForAnAsynchronousOperation) {
  struct Op : AsyncRequest {
    bool done = false;
    bool IsDone() const override { return done; }
  };
  auto* runner = NewRunner();
  host.RunFrames(1);
  Op op;
  bool finished = false;
  runner->StartRoutine([](Op* o, bool* f) -> Routine {
    co_await *o;
    *f = true;
  }(&op, &finished));
  host.RunFrames(3);
  EXPECT_FALSE(finished);
  op.done = true;
  host.RunFrames(1);
  EXPECT_TRUE(finished);
}

// Holds a counter up while alive: shows the routine's frame was destroyed.
struct Held {
  int* count;
  explicit Held(int* c) : count(c) { ++*count; }
  ~Held() { --*count; }
};

Routine HoldForever(int* count) {
  Held held(count);
  for (;;) co_await NextFrame{};
}

TEST_F(RoutineTest, RoutinesEndWithTheirOwnerAndReleaseWhatTheyHold) {
  int held = 0;
  auto* destroyed = NewRunner();
  auto* deactivated = NewRunner();
  destroyed->StartRoutine(HoldForever(&held));
  deactivated->StartRoutine(HoldForever(&held));
  host.RunFrames(2);
  EXPECT_EQ(held, 2);
  deactivated->object().SetOwnActive(false);
  EXPECT_EQ(held, 1);
  scene.Destroy(&destroyed->object());
  host.RunFrames(1);
  EXPECT_EQ(held, 0);
  EXPECT_EQ(scene.routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, RoutineDeactivatingItsOwnObjectEndsSafely) {
  auto* runner = NewRunner();
  int held = 0;
  runner->StartRoutine([](Runner* r, int* h) -> Routine {
    Held keep(h);
    co_await NextFrame{};
    r->object().SetOwnActive(false);
    co_await NextFrame{};
    ADD_FAILURE() << "resumed after its owner was deactivated";
  }(runner, &held));
  host.RunFrames(3);
  EXPECT_EQ(held, 0);
}

// Stops another behaviour's routines when the frame holding it is released.
struct StopsOnRelease {
  Runner* other;
  explicit StopsOnRelease(Runner* o) : other(o) {}
  StopsOnRelease(StopsOnRelease&& from) noexcept : other(std::exchange(from.other, nullptr)) {}
  StopsOnRelease& operator=(StopsOnRelease&&) = delete;
  ~StopsOnRelease() {
    if (other) other->StopAllRoutines();
  }
};

// A routine that ends in its first run, outside any step, and whose released
// frame stops other routines (so the ended entries are compacted away while
// it is being started): its start still reports it ended, and the other
// routines keep their handles.
TEST_F(RoutineTest, StartOfARoutineWhoseReleaseCompactsTheEntries) {
  auto* runner = NewRunner();
  auto* other = NewRunner();
  host.RunFrames(1);
  int held = 0;
  RoutineHandle bystander = runner->StartRoutine(HoldForever(&held));
  for (int i = 0; i < 3; ++i) other->StartRoutine(HoldForever(&held));
  RoutineHandle done =
      runner->StartRoutine([](StopsOnRelease) -> Routine { co_return; }(StopsOnRelease(other)));
  EXPECT_FALSE(done);
  EXPECT_EQ(held, 1);
  EXPECT_TRUE(scene.routines().IsRunning(bystander));
  EXPECT_EQ(scene.routines().RunningCount(), 1u);
  host.RunFrames(2);
  EXPECT_TRUE(scene.routines().IsRunning(bystander));
}

// Waits on a nested routine that holds a counter forever.
Routine HoldAndWaitOn(int* count, Routine nested) {
  Held held(count);
  co_await std::move(nested);
  ADD_FAILURE() << "resumed after it was stopped";
}

// Stopping a routine stops the chain of nested routines it waits on: every
// frame is destroyed at once and none of them resumes again. The stop may
// come from outside or from the innermost routine while it is being resumed.
TEST_F(RoutineTest, StoppingAParentStopsTheNestedRoutinesItWaitsOn) {
  for (const bool fromInside : {false, true}) {
    SCOPED_TRACE(fromInside ? "stopped by the innermost routine" : "stopped from outside");
    auto* runner = NewRunner();
    host.RunFrames(1);
    int held = 0;
    bool stopNow = false;
    RoutineHandle outer;
    auto innermost = [](Runner* r, int* count, bool* stop, RoutineHandle* target) -> Routine {
      Held keep(count);
      for (;;) {
        co_await NextFrame{};
        if (*stop) r->StopRoutine(*target);
      }
    };
    outer = runner->StartRoutine(
        HoldAndWaitOn(&held, HoldAndWaitOn(&held, innermost(runner, &held, &stopNow, &outer))));
    host.RunFrames(2);
    EXPECT_EQ(held, 3);
    EXPECT_EQ(scene.routines().RunningCount(), 3u);
    if (fromInside) {
      stopNow = true;
      host.RunFrames(1);
    } else {
      runner->StopRoutine(outer);
    }
    EXPECT_EQ(held, 0);
    EXPECT_EQ(scene.routines().RunningCount(), 0u);
    EXPECT_FALSE(scene.routines().IsRunning(outer));
    host.RunFrames(2);
    scene.Destroy(&runner->object());
    host.RunFrames(1);
  }
}

// Control calls on a routine that has ended (done, stopped, or stopped while
// it ran) do nothing and touch no other routine.
TEST_F(RoutineTest, ControlCallsOnAnEndedRoutineDoNothing) {
  auto* runner = NewRunner();
  host.RunFrames(1);
  int held = 0;
  RoutineHandle bystander = runner->StartRoutine(HoldForever(&held));
  RoutineHandle done = runner->StartRoutine([]() -> Routine { co_await NextFrame{}; }());
  RoutineHandle stopped = runner->StartRoutine(HoldForever(&held));
  RoutineHandle self;
  int selfResumes = 0;
  self = runner->StartRoutine([](Runner* r, RoutineHandle* me, int* resumes) -> Routine {
    co_await NextFrame{};
    ++*resumes;
    r->StopRoutine(*me);
    r->StopRoutine(*me);  // stopping while it runs: it ends at its next wait
    co_await NextFrame{};
    ++*resumes;
  }(runner, &self, &selfResumes));
  runner->StopRoutine(stopped);
  host.RunFrames(2);
  EXPECT_EQ(selfResumes, 1);
  for (RoutineHandle ended : {done, stopped, self}) {
    EXPECT_FALSE(scene.routines().IsRunning(ended));
    runner->StopRoutine(ended);
    scene.routines().Stop(ended);
  }
  runner->StopRoutine(RoutineHandle{});
  EXPECT_TRUE(scene.routines().IsRunning(bystander));
  EXPECT_EQ(held, 1);
  EXPECT_EQ(scene.routines().RunningCount(), 1u);
  host.RunFrames(1);
  EXPECT_EQ(selfResumes, 1);
}

TEST_F(RoutineTest, EscapingExceptionIsLoggedAndEndsTheRoutine) {
  auto* runner = NewRunner();
  runner->StartRoutine([]() -> Routine {
    co_await NextFrame{};
    throw std::runtime_error("routine exploded");
  }());
  host.RunFrames(2);
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "routine exploded"));
  EXPECT_EQ(scene.routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, ByNameAndDelayedCalls) {
  auto* runner = NewRunner();
  int runs = 0;
  std::vector<long long> calls;
  runner->RegisterRoutine("Count", [&runs]() -> Routine {
    return [](int* r) -> Routine {
      ++*r;
      co_return;
    }(&runs);
  });
  runner->RegisterMethod("Ping",
                         [&calls](const std::string&) { calls.push_back(Time::FrameCount()); });
  runner->StartRoutine("Count");
  EXPECT_EQ(runs, 1);
  runner->StartRoutine("Missing");
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "routine not registered: Missing"));
  host.RunFrames(1);
  runner->DelayCall("Ping", 0.5);  // at time 0.25: due at 0.75, frame 3
  host.RunFrames(4);
  EXPECT_EQ(calls, (std::vector<long long>{3}));
}

// Many routines, some ended and compacted away between the live ones: each
// handle still names its own routine, and a behaviour that never started one
// (or whose routines all ended) still loses its delayed calls when destroyed.
TEST_F(RoutineTest, HandlesKeepNamingTheirRoutineAmongMany) {
  auto waitFrames = [](int frames) -> Routine {
    for (int i = 0; i < frames; ++i) co_await NextFrame{};
  };
  std::vector<Runner*> runners;
  std::vector<RoutineHandle> handles;
  for (int i = 0; i < 300; ++i) {
    runners.push_back(NewRunner());
    handles.push_back(runners.back()->StartRoutine(waitFrames(i % 3 == 0 ? 1 : 1000)));
  }
  host.RunFrames(2);  // every third has ended and been compacted
  for (int i = 0; i < 300; ++i) {
    EXPECT_EQ(scene.routines().IsRunning(handles[std::size_t(i)]), i % 3 != 0) << i;
  }
  runners[151]->StopRoutine(handles[151]);
  EXPECT_FALSE(scene.routines().IsRunning(handles[151]));
  EXPECT_TRUE(scene.routines().IsRunning(handles[152]));
  EXPECT_EQ(scene.routines().RunningCount(), 199u);

  int pings = 0;
  for (Runner* r : {runners[0], runners[1], NewRunner()}) {
    r->RegisterMethod("Ping", [&pings](const std::string&) { ++pings; });
    r->DelayCall("Ping", 0.5);  // due after the destruction at the end of the next frame
    Destroy(&r->object());
  }
  host.RunFrames(3);
  EXPECT_EQ(pings, 0);
  EXPECT_FALSE(scene.routines().IsRunning(handles[1]));
  EXPECT_EQ(scene.routines().RunningCount(), 198u);
}

}  // namespace
}  // namespace eng
