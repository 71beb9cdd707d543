// Two live scenes never exchange objects: every tree operation on an object of
// the older scene stays in that scene while the newer one is current.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "recorder.h"

namespace eng {
namespace {

class TwoScenesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::Reset();
    Log::Clear();
  }
  // Whether `o` stands among the roots of `s`.
  static bool IsRootOf(const Scene& s, const SceneObject* o) {
    for (std::size_t i = 0; i < s.rootCount(); ++i) {
      if (s.root(i) == o) return true;
    }
    return false;
  }
  std::size_t BehaviourCount(Scene& s) {
    std::size_t count = 0;
    s.ForEachBehaviour([&count](Behaviour&) { ++count; });
    return count;
  }
  std::vector<std::string> log;
  Scene own;    // the older scene, where the objects live
  Scene other;  // the newer one, current throughout
};

TEST_F(TwoScenesTest, ReparentingToTheRootKeepsTheObjectInItsOwnScene) {
  ASSERT_EQ(&Scene::Current(), &other);
  SceneObject* holder = own.Create("Holder");
  SceneObject* child = own.Create("Child", holder);
  SceneObject* foreign = other.Create("Foreign");

  child->SetParent(nullptr);
  EXPECT_TRUE(IsRootOf(own, child));
  EXPECT_EQ(other.rootCount(), 1u);
  EXPECT_EQ(child->scene(), &own);
  EXPECT_EQ(own.Find("Child"), child);
  EXPECT_EQ(child->siblingIndex(), 1u);
  child->MoveToFirstSibling();
  EXPECT_EQ(own.root(0), child);
  EXPECT_EQ(other.root(0), foreign);

  // A parent of the other scene is refused: the object stays where it was.
  child->SetParent(foreign);
  EXPECT_EQ(child->parent(), nullptr);
  EXPECT_TRUE(IsRootOf(own, child));
  EXPECT_EQ(foreign->childCount(), 0u);
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "not in the same scene"));
}

TEST_F(TwoScenesTest, CopiesJoinTheSceneOfTheirParent) {
  SceneObject* original = own.Create("Plane");
  own.Create("Wing", original);
  SceneObject* holder = own.Create("Holder");

  SceneObject* rootCopy = own.Copy(*original);
  EXPECT_TRUE(IsRootOf(own, rootCopy));
  EXPECT_EQ(rootCopy->name(), "Plane(Clone)");
  // Asked of the current scene, a copy under an object of the older one goes there.
  SceneObject* childCopy = other.Copy(*original, holder);
  EXPECT_EQ(childCopy->parent(), holder);
  EXPECT_EQ(childCopy->scene(), &own);
  EXPECT_EQ(childCopy->Find("Wing")->scene(), &own);
  EXPECT_EQ(other.rootCount(), 0u);
}

TEST_F(TwoScenesTest, BehavioursRoutinesAndDestroysBelongToTheObjectsScene) {
  SceneObject* o = own.Create("Owner");
  o->SetOwnActive(false);
  auto* recorder = o->Add<test::Recorder>(&log);
  o->SetOwnActive(true);  // created on activation, in its own scene's order
  EXPECT_EQ(BehaviourCount(own), 1u);
  EXPECT_EQ(BehaviourCount(other), 0u);
  own.RunStarts();
  EXPECT_EQ(log.back(), "start@0");

  RoutineHandle handle = recorder->StartRoutine([]() -> Routine { co_await NextFrame{}; }());
  EXPECT_TRUE(own.routines().IsRunning(handle));
  EXPECT_EQ(other.routines().RunningCount(), 0u);
  recorder->StopRoutine(handle);
  EXPECT_FALSE(own.routines().IsRunning(handle));

  // The free helper and the other scene's Destroy both hand it to its own scene.
  SceneObject* second = own.Create("Second");
  Destroy(o);
  other.Destroy(second);
  other.CompleteDestroys();
  EXPECT_TRUE(o->alive());
  EXPECT_TRUE(second->alive());
  own.CompleteDestroys();
  EXPECT_EQ(own.rootCount(), 0u);
  EXPECT_EQ(log.back(), "destroy@0");
}

}  // namespace
}  // namespace eng
