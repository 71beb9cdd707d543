// The runner: failures logged while the run goes on, targets destroyed while
// their action runs, actions added and finishing during a step, and the
// manager's own life cycle.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "action_fixture.h"

namespace aero::test {
namespace {

using eng::Vector3;

class ActionMgrTest : public ActionFixture {};

TEST_F(ActionMgrTest, PublishesItselfUntilDestroyed) {
  EXPECT_EQ(ActionMgr::instance.get(), mgr);
  eng::Destroy(&mgr->object());
  host.RunFrames(1);
  EXPECT_FALSE(ActionMgr::instance);
}

TEST_F(ActionMgrTest, RunActionWithNoActionDoesNothing) {
  mgr->RunAction(nullptr);
  EXPECT_EQ(Routines(), 0u);
  host.RunFrames(1);
  EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(ActionMgrTest, ThrowingCallablesAreLoggedOncePerFrameAndTheActionGoesOn) {
  auto* o = scene.Create("O");
  auto* other = scene.Create("Other");
  auto a = ActionMgr::MoveTo(o, {4, 0, 0}, 1);
  int updates = 0;
  a->updateCall.Add([&] {
    ++updates;
    throw std::runtime_error("update boom");
  });
  Trace(*a, "a");
  Mark();
  Run(std::move(a));
  Run(ActionMgr::MoveTo(other, {4, 0, 0}, 1));
  host.RunFrames(6);
  EXPECT_EQ(updates, 3);
  EXPECT_EQ(ErrorCount(), 3);
  EXPECT_TRUE(eng::Log::Contains(eng::LogLevel::Error, "update boom"));
  EXPECT_EQ(events, (std::vector<std::string>{"a:begin@2", "a:end@5"}));
  EXPECT_EQ(o->transform().localPosition(), (Vector3{4, 0, 0}));
  EXPECT_EQ(other->transform().localPosition(), (Vector3{4, 0, 0}));
  EXPECT_EQ(Routines(), 0u);
}

TEST_F(ActionMgrTest, AThrowingBeginStillLetsTheActionEndOnItsOwnTime) {
  auto* o = scene.Create("O");
  auto a = ActionMgr::MoveTo(o, {4, 0, 0}, 1);
  a->beginCall.Add([] { throw std::logic_error("begin boom"); });
  Run(std::move(a));
  host.RunFrames(8);
  EXPECT_TRUE(eng::Log::Contains(eng::LogLevel::Error, "begin boom"));
  EXPECT_EQ(ErrorCount(), 1);
  EXPECT_EQ(o->transform().localPosition(), (Vector3{4, 0, 0}));
  EXPECT_EQ(Routines(), 0u);
}

TEST_F(ActionMgrTest, ATargetDestroyedWhileItsActionRunsEndsItQuietly) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<ActionBase>(eng::SceneObject*, eng::UiImage*)> make;
    bool destroyComponentOnly;
  };
  const Case cases[] = {
      {"move",
       [](auto* o, auto*) {
         return ActionMgr::MoveTo(o, {4, 0, 0}, 1);
       },
       false},
      {"moveBy",
       [](auto* o, auto*) {
         return ActionMgr::MoveBy(o, {4, 0, 0}, 1);
       },
       false},
      {"scale",
       [](auto* o, auto*) {
         return ActionMgr::ScaleTo(o, {4, 4, 4}, 1);
       },
       false},
      {"colour object",
       [](auto*, auto* g) { return ActionMgr::ColorTo(g, eng::Color::Clear(), 1); }, false},
      {"colour graphic",
       [](auto*, auto* g) { return ActionMgr::ColorTo(g, eng::Color::Clear(), 1); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    events.clear();
    auto* o = scene.Create(c.name);
    auto* g = o->Add<eng::UiImage>();
    auto a = c.make(o, g);
    Trace(*a, "a", true);
    Mark();
    Run(std::move(a));
    host.RunFrames(2);  // begun and running
    if (c.destroyComponentOnly) {
      eng::Destroy(g);
    } else {
      eng::Destroy(o);
    }
    host.RunFrames(1);  // still present during this frame's step; gone after it
    ASSERT_EQ(Routines(), 1u);
    host.RunFrames(1);
    EXPECT_EQ(Routines(), 0u);
    EXPECT_EQ(events, (std::vector<std::string>{"a:begin@2", "a:update@2", "a:update@3"}));
  }
  EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(ActionMgrTest, AGroupGoesOnPastAChildWhoseTargetIsGone) {
  auto* gone = scene.Create("Gone");
  auto* kept = scene.Create("Kept");
  auto first = ActionMgr::MoveTo(gone, {4, 0, 0}, 1);
  auto second = ActionMgr::MoveTo(kept, {4, 0, 0}, 1);
  Trace(*first, "first");
  Trace(*second, "second");
  auto seq = ActionMgr::Sequence(std::move(first), std::move(second));
  Trace(*seq, "seq");
  Mark();
  Run(std::move(seq));
  host.RunFrames(3);  // first began at step 3
  eng::Destroy(gone);
  host.RunFrames(10);
  // Step 5 ends the first child quietly; the second counts at 6, begins at 7,
  // and the 2 s group ends at step 9, snapping it.
  EXPECT_EQ(events, (std::vector<std::string>{"seq:begin@2", "first:begin@3", "second:begin@7",
                                              "seq:end@9", "second:end@9"}));
  EXPECT_EQ(kept->transform().localPosition(), (Vector3{4, 0, 0}));
  EXPECT_EQ(ErrorCount(), 0);
  EXPECT_EQ(Routines(), 0u);
}

TEST_F(ActionMgrTest, ActionsAddedAndFinishingDuringAStep) {
  auto* o = scene.Create("O");
  auto* p = scene.Create("P");
  auto* q = scene.Create("Q");
  // Two actions finish in the same step; the first one's endCall runs a new
  // action, whose first step is at the end of the next frame.
  auto a = ActionMgr::MoveTo(o, {4, 0, 0}, 1);
  auto b = ActionMgr::MoveTo(p, {4, 0, 0}, 1);
  Trace(*a, "a");
  Trace(*b, "b");
  a->endCall.Add([&] {
    auto next = ActionMgr::MoveTo(q, {4, 0, 0}, 1);
    Trace(*next, "next");
    mgr->RunAction(std::move(next));
  });
  Mark();
  Run(std::move(a));
  Run(std::move(b));
  host.RunFrames(5);
  EXPECT_EQ(Routines(), 1u);
  host.RunFrames(6);
  EXPECT_EQ(events, (std::vector<std::string>{"a:begin@2", "b:begin@2", "a:end@5", "b:end@5",
                                              "next:begin@7", "next:end@10"}));
  EXPECT_EQ(q->transform().localPosition(), (Vector3{4, 0, 0}));
  EXPECT_EQ(Routines(), 0u);
}

TEST_F(ActionMgrTest, DestroyingTheManagerEndsAndFreesItsActions) {
  auto* o = scene.Create("O");
  struct Sentinel {
    bool* freed;
    ~Sentinel() { *freed = true; }
  };
  bool freed = false;
  auto a = ActionMgr::MoveTo(o, {4, 0, 0}, 1);
  a->endCall.Add([s = std::make_shared<Sentinel>(&freed)] {});
  Trace(*a, "a", true);
  // A second action destroys the manager from its callback, during a step.
  auto killer = ActionMgr::MoveTo(o, {0, 4, 0}, 1);
  killer->beginCall.Add([this] { eng::Destroy(&mgr->object()); });
  Mark();
  Run(std::move(a));
  Run(std::move(killer));
  host.RunFrames(4);
  EXPECT_TRUE(freed);
  EXPECT_EQ(Routines(), 0u);
  EXPECT_FALSE(ActionMgr::instance);
  // The step of the destroying frame still ran; nothing after it.
  EXPECT_EQ(events, (std::vector<std::string>{"a:begin@2", "a:update@2"}));
  EXPECT_EQ(ErrorCount(), 0);
}

}  // namespace
}  // namespace aero::test
