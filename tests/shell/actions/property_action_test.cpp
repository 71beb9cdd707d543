// Move, scale and colour tweens run by the manager: the single-tween
// timeline, callback order, delays, long frames, starting values and the
// exact end snap.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "action_fixture.h"

namespace aero::test {
namespace {

using eng::Color;
using eng::Vector3;

class PropertyActionTest : public ActionFixture {};

// One 1 s tween from 0 to 4 (alpha from 1 to 0 for colour) at 0.25 s frames.
struct KindCase {
  const char* name;
  std::function<std::unique_ptr<ActionBase>(eng::SceneObject*, eng::UiImage*)> make;
  std::function<float(eng::SceneObject*, eng::UiImage*)> read;
  float from, to;
};

// At the frame rates players have, a tween of n frames' time finishes on
// the step after its n-th running step, as at dyadic frames: the float sum of
// the frame times falling a hair short of the duration adds no step.
TEST(TweenAtPlayersFrameRates, FinishesOnTheStepItsDurationIsReached) {
  for (int fps : {30, 60, 120, 144}) {
    for (float duration : {0.5f, 1.0f, 2.0f}) {
      eng::Scene scene;
      eng::SceneObject* node = scene.Create("Node");
      std::unique_ptr<ActionBase> tween = ActionMgr::MoveBy(node, {1, 0, 0}, duration);
      const float dt = 1.0f / static_cast<float>(fps);
      int steps = 0;
      while (!tween->IsDone() && steps < 1000) {
        tween->Step(dt);
        ++steps;
      }
      // One counting step, the running steps, then the finishing one.
      EXPECT_EQ(steps, static_cast<int>(std::lround(duration * fps)) + 1)
          << fps << " fps, " << duration << " s";
      EXPECT_FLOAT_EQ(node->transform().localPosition().x, duration);
    }
  }
}

TEST_F(PropertyActionTest, SingleTweenTimelineAtQuarterSecondFrames) {
  const KindCase cases[] = {
      {"move",
       [](auto* o, auto*) {
         return ActionMgr::MoveTo(o, {4, 0, 0}, 1);
       },
       [](auto* o, auto*) { return o->transform().localPosition().x; }, 0, 4},
      {"moveBy",
       [](auto* o, auto*) {
         return ActionMgr::MoveBy(o, {4, 0, 0}, 1);
       },
       [](auto* o, auto*) { return o->transform().localPosition().x; }, 0, 4},
      {"scale",
       [](auto* o, auto*) {
         return ActionMgr::ScaleTo(o, {4, 1, 1}, 1);
       },
       [](auto* o, auto*) { return o->transform().localScale().x - 1; }, 0, 3},
      {"colour",
       [](auto*, auto* g) {
         return ActionMgr::ColorTo(g, Color{1, 1, 1, 0}, 1);
       },
       [](auto*, auto* g) { return g->color().a; }, 1, 0},
  };
  // Step -> fraction of the way done after it, and the callbacks it runs.
  struct Row {
    int step;
    float done;
    std::vector<std::string> calls;
  };
  const Row rows[] = {
      {1, 0, {}},
      {2, 0.25f, {"t:begin", "t:update"}},
      {3, 0.5f, {"t:update"}},
      {4, 0.75f, {"t:update"}},
      {5, 1, {"t:end"}},
      {6, 1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    events.clear();
    auto* o = scene.Create(c.name);
    auto* g = o->Add<eng::UiImage>();
    auto action = c.make(o, g);
    Trace(*action, "t", true);
    Mark();
    Run(std::move(action));
    EXPECT_EQ(Routines(), 1u);
    for (const auto& row : rows) {
      host.Step();
      SCOPED_TRACE(row.step);
      EXPECT_FLOAT_EQ(c.read(o, g), c.from + (c.to - c.from) * row.done);
      EXPECT_EQ(EventsAt(row.step), row.calls);
    }
    EXPECT_EQ(Routines(), 0u);  // the routine ended with the action
  }
}

TEST_F(PropertyActionTest, StepsRunAfterTheFrameWorkWithThatFramesTime) {
  // A probe reads the position during its late per-frame call: it still sees
  // the previous step's value, so the tween runs after the frame's work.
  struct Probe : eng::Behaviour {
    eng::SceneObject* target = nullptr;
    std::vector<float> seen;
    void OnLateFrame() override { seen.push_back(target->transform().localPosition().x); }
  };
  auto* o = scene.Create("O");
  auto* probe = scene.Create("P")->Add<Probe>();
  probe->target = o;
  host.RunFrames(1);  // the probe's start
  probe->seen.clear();
  Run(ActionMgr::MoveBy(o, {4, 0, 0}, 2));
  host.SetFrameTime(0.25);
  host.Step();  // counts
  host.SetFrameTime(0.5);
  host.Step();  // begins and moves by 4 * 0.5
  EXPECT_FLOAT_EQ(o->transform().localPosition().x, 2);
  host.SetFrameTime(0.125);
  host.Step();
  EXPECT_FLOAT_EQ(o->transform().localPosition().x, 2.5f);
  EXPECT_EQ(probe->seen, (std::vector<float>{0, 0, 2}));
}

TEST_F(PropertyActionTest, FirstStepAtTheEndOfTheFrameThatRunsIt) {
  struct Starter : eng::Behaviour {
    std::function<void()> onUpdate;
    void OnFrame() override {
      if (onUpdate) std::exchange(onUpdate, nullptr)();
    }
  };
  auto* o = scene.Create("O");
  auto* starter = scene.Create("S")->Add<Starter>();
  host.RunFrames(1);
  Mark();
  starter->onUpdate = [&] {
    auto a = ActionMgr::MoveTo(o, {4, 0, 0}, 1);
    Trace(*a, "a");
    mgr->RunAction(std::move(a));
  };
  host.RunFrames(2);
  // Run during frame 1: counted at its end, begun at the end of frame 2.
  EXPECT_EQ(events, (std::vector<std::string>{"a:begin@2"}));
}

TEST_F(PropertyActionTest, FirstFrameAsLongAsTheDurationBeginsAndEndsInOneStep) {
  auto* o = scene.Create("O");
  auto a = ActionMgr::MoveTo(o, {4, 0, 0}, 1);
  Trace(*a, "a");
  Mark();
  Run(std::move(a));
  host.SetFrameTime(1.0);
  host.Step();
  EXPECT_FLOAT_EQ(o->transform().localPosition().x, 0);
  host.SetFrameTime(0.25);
  host.Step();
  EXPECT_EQ(o->transform().localPosition(), (Vector3{4, 0, 0}));
  EXPECT_EQ(EventsAt(2), (std::vector<std::string>{"a:begin", "a:end"}));
  EXPECT_EQ(Routines(), 0u);
}

TEST_F(PropertyActionTest, ZeroDurationJumpsToTheEndWithoutNaN) {
  auto* o = scene.Create("O");
  auto a = ActionMgr::MoveTo(o, {4, 0, 0}, 0);
  EXPECT_EQ(a->GetRate(), Vector3::Zero());
  Run(std::move(a));
  host.RunFrames(1);
  EXPECT_EQ(o->transform().localPosition(), Vector3::Zero());
  host.RunFrames(1);
  EXPECT_EQ(o->transform().localPosition(), (Vector3{4, 0, 0}));
}

TEST_F(PropertyActionTest, DelayPutsOffTheBeginning) {
  auto* o = scene.Create("O");
  auto a = ActionMgr::MoveTo(o, {4, 0, 0}, 1);
  a->SetDelay(0.5f);
  Trace(*a, "a");
  Mark();
  Run(std::move(a));
  // Steps 1-3 count 0.75 s; step 4 starts past the delay and begins.
  host.RunFrames(3);
  EXPECT_TRUE(events.empty());
  EXPECT_FLOAT_EQ(o->transform().localPosition().x, 0);
  host.RunFrames(1);
  EXPECT_EQ(events, (std::vector<std::string>{"a:begin@4"}));
  EXPECT_FLOAT_EQ(o->transform().localPosition().x, 1);
  host.RunFrames(3);
  EXPECT_EQ(events.back(), "a:end@7");
}

TEST_F(PropertyActionTest, SetDelayAfterTheFirstStepIsIgnored) {
  auto* o = scene.Create("O");
  auto a = ActionMgr::MoveTo(o, {4, 0, 0}, 1);
  a->Step(0.25f);
  a->SetDelay(0.5f);
  EXPECT_EQ(a->GetDelay(), 0);
  a->Step(0.25f);
  EXPECT_TRUE(a->IsRunning());
}

TEST_F(PropertyActionTest, ToStartsFromTheValueAtBeginAndEndsAtTheGivenEnd) {
  auto* o = scene.Create("O");
  auto a = ActionMgr::MoveTo(o, {4, 0, 0}, 1);
  EXPECT_EQ(a->GetRate(), (Vector3{4, 0, 0}));  // filled in at creation
  Run(std::move(a));
  o->transform().SetLocalPosition({2, 0, 0});  // moved by other code before Begin
  host.RunFrames(2);
  EXPECT_FLOAT_EQ(o->transform().localPosition().x, 2.5f);  // rate now 2 per second
  host.RunFrames(3);
  EXPECT_EQ(o->transform().localPosition(), (Vector3{4, 0, 0}));
}

TEST_F(PropertyActionTest, ByEndsRateTimesDurationFromWhereItBegan) {
  auto* o = scene.Create("O");
  auto a = ActionMgr::MoveBy(o, {10, 0, 0}, 2);
  EXPECT_EQ(a->GetEndValue(), (Vector3{20, 0, 0}));
  Run(std::move(a));
  o->transform().SetLocalPosition({5, 1, 0});
  host.RunFrames(12);
  EXPECT_EQ(o->transform().localPosition(), (Vector3{25, 1, 0}));
  EXPECT_EQ(Routines(), 0u);
}

TEST_F(PropertyActionTest, ColourFadeKeepsTheOtherChannelsAndEndsAtExactlyZero) {
  auto* g = scene.Create("O")->Add<eng::UiImage>();
  g->SetColor({0.2f, 0.4f, 0.6f, 1});
  Run(ActionMgr::ColorTo(g, Color{0.2f, 0.4f, 0.6f, 0}, 1));
  std::vector<float> alphas;
  for (int i = 0; i < 6; ++i) {
    host.Step();
    alphas.push_back(g->color().a);
  }
  EXPECT_EQ(alphas, (std::vector<float>{1, 0.75f, 0.5f, 0.25f, 0, 0}));
  EXPECT_EQ(g->color(), (Color{0.2f, 0.4f, 0.6f, 0}));
}

TEST_F(PropertyActionTest, CallbacksRunInOrderAddedAndEndSeesTheValueBeforeTheSnap) {
  auto* o = scene.Create("O");
  auto a = ActionMgr::MoveTo(o, {4, 0, 0}, 1);
  std::vector<std::string> calls;
  float seenAtEnd = -1;
  a->beginCall.Add([&] { calls.push_back("b1"); });
  a->beginCall += [&] { calls.push_back("b2"); };
  a->updateCall.Add([&] { calls.push_back("u"); });
  a->endCall.Add([&] {
    calls.push_back("e1");
    seenAtEnd = o->transform().localPosition().x;
    o->transform().SetLocalPosition({9, 9, 9});  // overwritten by the snap
  });
  a->endCall.Add([&] { calls.push_back("e2"); });
  a->endCall.Add(nullptr);  // ignored
  Run(std::move(a));
  host.RunFrames(6);
  EXPECT_EQ(calls, (std::vector<std::string>{"b1", "b2", "u", "u", "u", "e1", "e2"}));
  EXPECT_FLOAT_EQ(seenAtEnd, 3);
  EXPECT_EQ(o->transform().localPosition(), (Vector3{4, 0, 0}));
}

TEST_F(PropertyActionTest, ACallableAddedWhileItsSlotRunsRunsFromTheNextCall) {
  ActionCallback slot;
  int late = 0;
  slot.Add([&] { slot.Add([&] { ++late; }); });
  slot.DelayCall();
  EXPECT_EQ(late, 0);
  slot.DelayCall();
  EXPECT_EQ(late, 1);
  EXPECT_EQ(slot.size(), 3u);
}

TEST(ToColor4f, DividesEachByteBy255) {
  EXPECT_EQ(ActionMgr::ToColor4f(255, 128, 0, 255), (Color{1, 128 / 255.0f, 0, 1}));
  EXPECT_EQ(ActionMgr::ToColor4f(253, 135, 136, 255), Color::FromBytes(253, 135, 136, 255));
  EXPECT_EQ(ActionMgr::ToColor4f(0, 0, 0, 0), (Color{0, 0, 0, 0}));
}

}  // namespace
}  // namespace aero::test
