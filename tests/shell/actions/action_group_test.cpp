// Sequence and parallel groups: the step-by-step timelines, durations, the
// longest children, group delays and late adds.
#include <gtest/gtest.h>

#include "action_fixture.h"

namespace aero::test {
namespace {

using eng::Color;
using eng::Vector3;

class ActionGroupTest : public ActionFixture {};

TEST_F(ActionGroupTest, SequenceOfThreeOneSecondMovesAtQuarterSecondFrames) {
  eng::SceneObject* o[3] = {scene.Create("A"), scene.Create("B"), scene.Create("C")};
  auto a = ActionMgr::MoveTo(o[0], {4, 0, 0}, 1);
  auto b = ActionMgr::MoveTo(o[1], {4, 0, 0}, 1);
  auto c = ActionMgr::MoveTo(o[2], {4, 0, 0}, 1);
  Trace(*a, "A");
  Trace(*b, "B");
  Trace(*c, "C");
  auto seq = ActionMgr::Sequence(std::move(a), std::move(b), std::move(c));
  ASSERT_EQ(seq->GetCount(), 3u);
  EXPECT_EQ(seq->GetDuration(), 3);
  Trace(*seq, "seq");
  struct Row {
    int step;
    float a, b, c;
    std::vector<std::string> calls;
  };
  const Row rows[] = {
      {1, 0, 0, 0, {}},             // the group counts
      {2, 0, 0, 0, {"seq:begin"}},  // the group begins; A counts
      {3, 1, 0, 0, {"A:begin"}},
      {4, 2, 0, 0, {}},
      {5, 3, 0, 0, {}},
      {6, 4, 0, 0, {"A:end"}},  // A finishes in a step that adds no time
      {7, 4, 0, 0, {}},         // B counts
      {8, 4, 1, 0, {"B:begin"}},
      {9, 4, 2, 0, {}},
      {10, 4, 3, 0, {}},
      {11, 4, 4, 0, {"B:end"}},
      {12, 4, 4, 0, {}},  // C counts
      // The group's time is up: its endCall, then C snaps without beginning.
      {13, 4, 4, 4, {"seq:end", "C:end"}},
      {14, 4, 4, 4, {}},
  };
  Mark();
  Run(std::move(seq));
  for (const auto& row : rows) {
    host.Step();
    SCOPED_TRACE(row.step);
    EXPECT_FLOAT_EQ(o[0]->transform().localPosition().x, row.a);
    EXPECT_FLOAT_EQ(o[1]->transform().localPosition().x, row.b);
    EXPECT_FLOAT_EQ(o[2]->transform().localPosition().x, row.c);
    EXPECT_EQ(EventsAt(row.step), row.calls);
  }
  EXPECT_EQ(Routines(), 0u);
}

TEST_F(ActionGroupTest, MeanWhileOfAOneSecondColourAndAHalfSecondMove) {
  auto* o = scene.Create("O");
  auto* g = o->Add<eng::UiImage>();
  auto colour = ActionMgr::ColorTo(g, Color{1, 1, 1, 0}, 1);
  auto move = ActionMgr::MoveTo(o, {2, 0, 0}, 0.5f);
  Trace(*colour, "colour");
  Trace(*move, "move");
  auto group = ActionMgr::MeanWhile(std::move(colour), std::move(move));
  EXPECT_EQ(group->GetDuration(), 1);
  Trace(*group, "group");
  struct Row {
    int step;
    float alpha, x;
    std::vector<std::string> calls;
  };
  const Row rows[] = {
      {1, 1, 0, {}},
      {2, 1, 0, {"group:begin"}},  // both children count
      {3, 0.75f, 1, {"colour:begin", "move:begin"}},
      {4, 0.5f, 2, {"move:end"}},  // the move finishes by itself
      // The group's time is up: the colour, at 0.75 s counted, snaps.
      {5, 0, 2, {"group:end", "colour:end"}},
      {6, 0, 2, {}},
  };
  Mark();
  Run(std::move(group));
  for (const auto& row : rows) {
    host.Step();
    SCOPED_TRACE(row.step);
    EXPECT_FLOAT_EQ(g->color().a, row.alpha);
    EXPECT_FLOAT_EQ(o->transform().localPosition().x, row.x);
    EXPECT_EQ(EventsAt(row.step), row.calls);
  }
  EXPECT_EQ(Routines(), 0u);
}

TEST_F(ActionGroupTest, MeanWhileFinishesEveryLongestChild) {
  auto* a = scene.Create("A");
  auto* b = scene.Create("B");
  auto ma = ActionMgr::MoveTo(a, {4, 0, 0}, 1);
  auto mb = ActionMgr::ScaleTo(b, {3, 3, 3}, 1);
  Trace(*ma, "A");
  Trace(*mb, "B");
  Mark();
  Run(ActionMgr::MeanWhile(std::move(ma), std::move(mb)));
  host.RunFrames(5);
  EXPECT_EQ(EventsAt(5), (std::vector<std::string>{"A:end", "B:end"}));
  EXPECT_EQ(a->transform().localPosition(), (Vector3{4, 0, 0}));
  EXPECT_EQ(b->transform().localScale(), (Vector3{3, 3, 3}));
}

TEST_F(ActionGroupTest, GroupDelayHoldsBackEveryChild) {
  auto* o = scene.Create("O");
  auto move = ActionMgr::MoveTo(o, {4, 0, 0}, 1);
  Trace(*move, "move");
  auto seq = ActionMgr::Sequence(std::move(move));
  seq->SetDelay(2);
  Trace(*seq, "seq");
  Mark();
  Run(std::move(seq));
  // Steps 1-9 count up to 2.25 s; step 10 is the first to start past 2 s.
  host.RunFrames(9);
  EXPECT_TRUE(events.empty());
  EXPECT_FLOAT_EQ(o->transform().localPosition().x, 0);
  host.RunFrames(1);
  EXPECT_EQ(events, (std::vector<std::string>{"seq:begin@10"}));
  host.RunFrames(1);
  EXPECT_EQ(events.back(), "move:begin@11");
  EXPECT_FLOAT_EQ(o->transform().localPosition().x, 1);
}

// When a group's own time runs out, only its last child (sequence) or its
// longest children (parallel group) are finished; another child that is not
// done stays where it is and its endCall does not run.
TEST_F(ActionGroupTest, AGroupEndingEarlyLeavesItsOtherUnfinishedChildrenAsTheyAre) {
  std::vector<eng::SceneObject*> o;
  auto seq = ActionMgr::Sequence();
  for (const char* name : {"A", "B", "C", "D", "E"}) {
    o.push_back(scene.Create(name));
    auto move = ActionMgr::MoveTo(o.back(), {4, 0, 0}, 1);
    Trace(*move, name);
    seq->Add(std::move(move));
  }
  Mark();
  Run(std::move(seq));
  host.RunFrames(22);
  // Each 1 s child takes five 0.25 s steps, so the 5 s group ends at step 21
  // while D is three quarters of the way; E snaps without beginning.
  EXPECT_EQ(EventsAt(21), (std::vector<std::string>{"E:end"}));
  EXPECT_FLOAT_EQ(o[3]->transform().localPosition().x, 3);
  EXPECT_EQ(o[4]->transform().localPosition().x, 4);
  for (const auto& e : events) EXPECT_NE(e.rfind("D:end", 0), 0u) << e;

  auto* x = scene.Create("X");
  auto* y = scene.Create("Y");
  Run(ActionMgr::MeanWhile(ActionMgr::MoveTo(x, {3, 0, 0}, 0.75f),
                           ActionMgr::MoveTo(y, {4, 0, 0}, 1)));
  host.RunFrames(6);
  EXPECT_FLOAT_EQ(x->transform().localPosition().x, 2);  // stepped twice, then left
  EXPECT_EQ(y->transform().localPosition().x, 4);
  EXPECT_EQ(Routines(), 0u);
}

TEST(ActionGroup, DurationsOfSequencesAndParallelGroups) {
  eng::Scene scene;
  auto* o = scene.Create("O");
  auto delayed = [o](float seconds, float delay) {
    auto a = ActionMgr::MoveTo(o, {1, 0, 0}, seconds);
    a->SetDelay(delay);
    return a;
  };
  EXPECT_EQ(ActionMgr::Sequence()->GetDuration(), 0);
  EXPECT_EQ(ActionMgr::MeanWhile()->GetDuration(), 0);
  EXPECT_EQ(ActionMgr::Sequence(delayed(1, 0), delayed(0.5f, 0.25f))->GetDuration(), 1.75f);
  EXPECT_EQ(ActionMgr::MeanWhile(delayed(1, 0), delayed(0.5f, 0.75f))->GetDuration(), 1.25f);
  // A group's own delay is not part of its duration; a nested group counts its delay.
  auto inner = ActionMgr::Sequence(delayed(1, 0));
  inner->SetDelay(0.5f);
  EXPECT_EQ(inner->GetDuration(), 1);
  EXPECT_EQ(ActionMgr::Sequence(std::move(inner), delayed(1, 0))->GetDuration(), 2.5f);
}

TEST(ActionGroup, MissingChildrenAndAddsAfterTheFirstStepAreIgnored) {
  eng::Scene scene;
  auto* o = scene.Create("O");
  auto seq = ActionMgr::Sequence(ActionMgr::MoveTo(o, {1, 0, 0}, 1));
  auto par = ActionMgr::MeanWhile(ActionMgr::MoveTo(o, {1, 0, 0}, 1));
  for (ActionGroup* group :
       {static_cast<ActionGroup*>(seq.get()), static_cast<ActionGroup*>(par.get())}) {
    group->Add(nullptr);
    EXPECT_EQ(group->GetCount(), 1u);
    group->Step(0.25f);
    group->Add(ActionMgr::MoveTo(o, {1, 0, 0}, 5)).Add(ActionMgr::MoveTo(o, {1, 0, 0}, 5));
    EXPECT_EQ(group->GetCount(), 1u);
    EXPECT_EQ(group->GetDuration(), 1);
  }
  // Chained adds before the first step all land, in order.
  auto chained = ActionMgr::Sequence();
  chained->Add(ActionMgr::MoveTo(o, {1, 0, 0}, 1)).Add(ActionMgr::MoveTo(o, {1, 0, 0}, 2));
  EXPECT_EQ(chained->GetCount(), 2u);
  EXPECT_EQ(chained->GetDuration(), 3);
}

TEST(ActionGroup, LongestChildrenKeepTiesAndFollowTheLargestSpan) {
  // Which children a parallel group snaps at its end: the ones with the
  // largest delay + duration when they were added.
  eng::Scene scene;
  auto* x = scene.Create("X");
  auto* y = scene.Create("Y");
  auto* z = scene.Create("Z");
  auto shorter = ActionMgr::MoveTo(x, {4, 0, 0}, 0.75f);
  auto delayed = ActionMgr::MoveTo(y, {4, 0, 0}, 0.5f);
  delayed->SetDelay(0.5f);  // span 1
  auto longest = ActionMgr::MoveTo(z, {4, 0, 0}, 1);
  auto group = ActionMgr::MeanWhile(std::move(shorter), std::move(delayed), std::move(longest));
  group->Finish();  // finished before it ever ran
  EXPECT_EQ(x->transform().localPosition().x, 0);
  EXPECT_EQ(y->transform().localPosition().x, 4);
  EXPECT_EQ(z->transform().localPosition().x, 4);
}

TEST(ActionGroup, ResetReturnsTheGroupAndItsChildrenToFresh) {
  eng::Scene scene;
  auto* o = scene.Create("O");
  auto child = ActionMgr::MoveTo(o, {4, 0, 0}, 1);
  ActionBase* raw = child.get();
  auto seq = ActionMgr::Sequence(std::move(child));
  for (int i = 0; i < 4; ++i) seq->Step(0.25f);
  ASSERT_TRUE(raw->IsRunning());
  seq->Reset();
  EXPECT_FALSE(seq->IsRunning());
  EXPECT_EQ(seq->GetElapsed(), 0);
  EXPECT_FALSE(raw->IsRunning());
  EXPECT_EQ(raw->GetElapsed(), 0);
}

}  // namespace
}  // namespace aero::test
