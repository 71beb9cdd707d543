// Scene objects: lookups, hierarchy, copies and deferred destruction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/host/headless_host.h"
#include "recorder.h"

namespace eng {
namespace {

// SetUp puts the process-wide clock back, so frame numbers and delays count from the test's own
// start. The host is built from the scene, which must therefore be declared first. A step of 1/64
// s is exact in binary, so whole frames add up to 0.25 without rounding.
class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override { Time::Reset(); }
  Scene scene;
  HeadlessHost host{scene, {.dt = 1.0 / 64, .paced = false}};
};

// The names of the recorders' objects in the order their destroy calls came.
std::vector<std::string> DestroyedNames(const std::vector<std::string>& log) {
  std::vector<std::string> names;
  for (const std::string& line : log) {
    // The colon in front limits the match to labelled recorders: "leaf:destroy@16" yields "leaf",
    // while an unlabelled "destroy@1" is passed over.
    if (line.find(":destroy@") != std::string::npos)
      names.push_back(line.substr(0, line.find(':')));
  }
  return names;
}

TEST_F(SceneTest, ChildPathFindsInactiveButSceneLookupDoesNot) {
  SceneObject* canvas = scene.Create("Canvas");
  SceneObject* page = scene.Create("LoginPage", canvas);
  SceneObject* field = scene.Create("AccInputField", page);
  // Only the page's own flag changes; the field becomes inactive through its parent, which is
  // enough to hide it from the scene lookups.
  page->SetOwnActive(false);

  EXPECT_EQ(canvas->Find("LoginPage/AccInputField"), field);
  EXPECT_EQ(canvas->Find("LoginPage/Missing"), nullptr);
  EXPECT_EQ(scene.Find("Canvas"), canvas);
  EXPECT_EQ(scene.Find("AccInputField"), nullptr);
  EXPECT_EQ(scene.Find("Canvas/LoginPage/AccInputField"), nullptr);
  page->SetOwnActive(true);
  EXPECT_EQ(scene.Find("AccInputField"), field);
  EXPECT_EQ(scene.Find("/Canvas/LoginPage/AccInputField"), field);
  EXPECT_FALSE(field->ownActive() && !field->activeInTree());
}

TEST_F(SceneTest, TagLookupIsActiveOnlyInCreationOrder) {
  SceneObject* holder = scene.Create("Holder");
  SceneObject* a = scene.Create("1", holder);
  SceneObject* b = scene.Create("2");
  SceneObject* c = scene.Create("3", holder);
  for (SceneObject* o : {a, b, c}) o->SetTag("Player");
  c->MoveToFirstSibling();  // sibling order must not matter
  b->SetOwnActive(false);
  // The move puts c ahead of a under the holder, yet a was created first and must come first; b
  // drops out as inactive.
  auto found = scene.FindAllByTag("Player");
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0], a);
  EXPECT_EQ(found[1], c);
  EXPECT_EQ(scene.FindByTag("Player"), a);
}

// A tag nobody searches keeps its list clean as objects come and go; the
// search then still finds exactly the live ones in creation order, including
// one re-tagged away and back and one tagged out of creation order.
TEST_F(SceneTest, TagListsCleanedWhileUnsearchedStillFindTheLiveOnes) {
  std::vector<SceneObject*> kept;
  SceneObject* early = scene.Create("Early");
  // Makes 1000 objects in 40 rounds of 25 and keeps the eighth of each, so 960 dead entries pass
  // through the FX tag before its first search.
  for (int round = 0; round < 40; ++round) {
    std::vector<SceneObject*> made;
    for (int i = 0; i < 25; ++i) {
      made.push_back(scene.Create("Shot"));
      made.back()->SetTag("FX");
    }
    for (std::size_t i = 0; i < made.size(); ++i) {
      if (i == 7) {
        kept.push_back(made[i]);
      } else {
        Destroy(made[i]);
      }
    }
    // The front of the kept list comes from round 0. It takes the tag back in round 30, when
    // younger objects already hold it, so tagging order would misplace it.
    if (round == 10) kept.front()->SetTag("Other");
    if (round == 30) kept.front()->SetTag("FX");
    if (round == 20) early->SetTag("FX");
    host.RunFrames(1);
  }
  // Early was tagged only in round 20 but created before everything else, so it leads; the 40
  // survivors follow in round order.
  std::vector<SceneObject*> expected = {early};
  expected.insert(expected.end(), kept.begin(), kept.end());
  EXPECT_EQ(scene.FindAllByTag("FX"), expected);
}

TEST_F(SceneTest, SetParentKeepsWorldOrLocalPlacement) {
  SceneObject* parent = scene.Create("Parent");
  parent->transform().SetPosition({10, 0, 0});
  SceneObject* child = scene.Create("Child");
  child->transform().SetPosition({1, 2, 3});

  // Keeping the world place rewrites the local one: 1 - 10 gives x = -9. With false, further down,
  // the local place stays and the world one becomes 10 + 1 = 11.
  child->SetParent(parent, true);
  EXPECT_EQ(child->transform().position(), (Vector3{1, 2, 3}));
  EXPECT_EQ(child->transform().localPosition(), (Vector3{-9, 2, 3}));

  SceneObject* other = scene.Create("Other");
  other->transform().SetLocalPosition({1, 2, 3});
  other->SetParent(parent, false);
  EXPECT_EQ(other->transform().position(), (Vector3{11, 2, 3}));

  child->MoveToFirstSibling();
  EXPECT_EQ(parent->child(0), child);
  EXPECT_EQ(other->siblingIndex(), 1u);
}

TEST_F(SceneTest, CopyIsNamedCloneAndDeepCopiesChildren) {
  SceneObject* row = scene.Create("Row");
  scene.Create("Label", row);
  row->SetOwnActive(false);
  // Row is a root, so the parent passed is null. The clone takes over the cleared own flag, and
  // its label is still reached because the child lookup sees inactive objects.
  SceneObject* copy = scene.Copy(*row, row->parent());
  EXPECT_EQ(copy->name(), "Row(Clone)");
  ASSERT_NE(copy->Find("Label"), nullptr);
  EXPECT_NE(copy->Find("Label"), row->Find("Label"));
  EXPECT_FALSE(copy->ownActive());
}

TEST_F(SceneTest, DestroyCompletesAtEndOfFrameAndRefsReadAbsentOnlyAfter) {
  std::vector<std::string> log;
  SceneObject* object = scene.Create("Doomed");
  SceneObject* child = scene.Create("Child", object);
  auto* recorder = child->Add<test::Recorder>(&log);
  Ref<SceneObject> ref(object);
  Ref<test::Recorder> componentRef(recorder);
  host.RunFrames(1);

  scene.Destroy(object);
  EXPECT_TRUE(ref);
  // The request marks the whole branch at once: the recorder sits on the child, though only the
  // parent was passed.
  EXPECT_TRUE(object->destroyRequested());
  EXPECT_TRUE(recorder->destroyRequested());
  EXPECT_EQ(scene.Find("Doomed"), object) << "still present until the end of the frame";
  // Completes the destroys without running another frame, so the frame count stays at 1 and the
  // last log line ends in "@1".
  scene.CompleteDestroys();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(componentRef);
  EXPECT_EQ(scene.Find("Doomed"), nullptr);
  EXPECT_EQ(log.back(), "destroy@1");
}

TEST_F(SceneTest, DestroyInsideFrameIsSeenAfterTheFrame) {
  // Requests the destruction of its own object from inside its hook, so the object must outlive
  // the call that is still running.
  struct SelfDestroy : Behaviour {
    void OnFrame() override { Scene::Current().Destroy(&object()); }
  };
  // Samples the reference in the late hook, which runs after the frame hooks but before pending
  // destroys complete.
  struct Watcher : Behaviour {
    Ref<SceneObject> watched;
    bool sawItAtEndOfFrame = false;
    void OnLateFrame() override { sawItAtEndOfFrame = static_cast<bool>(watched); }
  };
  SceneObject* object = scene.Create("Self");
  object->Add<SelfDestroy>();
  auto* watcher = scene.Create("Watcher")->Add<Watcher>();
  watcher->watched = object;
  Ref<SceneObject> ref(object);
  host.RunFrames(1);
  EXPECT_TRUE(watcher->sawItAtEndOfFrame) << "present until the end of the frame";
  EXPECT_FALSE(ref);
}

TEST_F(SceneTest, DelayedDestroyCompletesAtFirstFrameAtOrAfterItsTime) {
  SceneObject* object = scene.Create("Later");
  Ref<SceneObject> ref(object);
  scene.Destroy(object, 0.25);  // 16 frames of 1/64 s
  // Time now stands at 15/64 = 0.234375, just short of 0.25; the next frame reaches it exactly.
  host.RunFrames(15);
  EXPECT_TRUE(ref);
  host.RunFrames(1);
  EXPECT_FALSE(ref);
}

// Delayed destroys that fall due in one frame complete in the order they were
// asked for, leaves and trees alike; the others keep waiting.
TEST_F(SceneTest, DelayedDestroysDueTogetherGoInTheOrderAsked) {
  std::vector<std::string> log;
  auto make = [&](const std::string& name, SceneObject* parent = nullptr) {
    SceneObject* o = scene.Create(name, parent);
    o->Add<test::Recorder>(&log, name);
    return o;
  };
  SceneObject* a = make("a");
  SceneObject* b = make("b");
  SceneObject* c = make("c");
  SceneObject* d = make("d");
  SceneObject* tree = make("tree");
  make("leaf", tree);
  const Ref<SceneObject> refs[] = {a, b, c, d, tree};
  // After 16 frames the three 0.25 s requests are due, and a, asked second, does not hold back the
  // later ones; it follows at frame 32, while d would need 64. The leaf has no request of its own
  // and goes right after its tree.
  scene.Destroy(c, 0.25);
  scene.Destroy(a, 0.5);
  scene.Destroy(tree, 0.25);
  scene.Destroy(b, 0.25);
  scene.Destroy(d, 1.0);
  auto removed = [&log] { return DestroyedNames(log); };
  host.RunFrames(16);
  EXPECT_EQ(removed(), (std::vector<std::string>{"c", "tree", "leaf", "b"}));
  host.RunFrames(16);
  EXPECT_EQ(removed(), (std::vector<std::string>{"c", "tree", "leaf", "b", "a"}));
  EXPECT_FALSE(refs[0] || refs[1] || refs[2] || refs[4]);
  EXPECT_TRUE(refs[3]);
}

// Delays that differ but fall due in the same frame: the order asked still
// decides, not which one is due first; each completes at its own first frame.
TEST_F(SceneTest, DelayedDestroysDueInOneFrameGoInTheOrderAskedWhateverTheDelay) {
  std::vector<std::string> log;
  std::vector<std::string> names = {"late", "early", "soon", "last"};
  std::vector<Ref<SceneObject>> refs;
  for (const std::string& name : names) {
    SceneObject* o = scene.Create(name);
    o->Add<test::Recorder>(&log, name);
    refs.emplace_back(o);
  }
  // At 1/64 s a frame: 0.275 and 0.27 both fall due at frame 18, 0.26 at 17.
  scene.Destroy(refs[0].get(), 0.275);
  scene.Destroy(refs[1].get(), 0.27);
  scene.Destroy(refs[2].get(), 0.26);
  scene.Destroy(refs[3].get(), 0.2701);
  auto removed = [&log] { return DestroyedNames(log); };
  host.RunFrames(16);
  EXPECT_TRUE(removed().empty());
  host.RunFrames(1);
  EXPECT_EQ(removed(), (std::vector<std::string>{"soon"}));
  host.RunFrames(1);
  // Sorted by due time the last three would read early, last, late (0.27, 0.2701, 0.275); the
  // expected order is that of the requests.
  EXPECT_EQ(removed(), (std::vector<std::string>{"soon", "late", "early", "last"}));
  EXPECT_FALSE(refs[0] || refs[1] || refs[2] || refs[3]);
}

TEST_F(SceneTest, DestroyingAComponentLeavesItsObject) {
  SceneObject* object = scene.Create("Holder");
  std::vector<std::string> log;
  auto* recorder = object->Add<test::Recorder>(&log);
  scene.Destroy(recorder);
  host.RunFrames(1);
  EXPECT_EQ(object->Get<test::Recorder>(), nullptr);
  EXPECT_EQ(scene.Find("Holder"), object);
}

TEST_F(SceneTest, StaleRefNeverMatchesAReusedSlot) {
  SceneObject* first = scene.Create("First");
  Ref<SceneObject> stale(first);
  scene.Destroy(first);
  scene.CompleteDestroys();
  // New objects may take over the freed slot; a reference that checked only the slot would then
  // read as present again.
  for (int i = 0; i < 8; ++i) scene.Create("Filler" + std::to_string(i));
  EXPECT_FALSE(stale);
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

// Each loop is released before the scene it was built on. Removing the older pair must leave the
// newer one current, and once both are gone the lookups must give null.
TEST(SceneNesting, CurrentFollowsTheNewestAliveWhateverTheDestructionOrder) {
  auto outer = std::make_unique<Scene>();
  auto outerLoop = std::make_unique<FrameLoop>(*outer);
  auto inner = std::make_unique<Scene>();
  auto innerLoop = std::make_unique<FrameLoop>(*inner);
  EXPECT_EQ(&Scene::Current(), inner.get());
  outerLoop.reset();  // destroyed first although made first
  outer.reset();
  EXPECT_EQ(&Scene::Current(), inner.get());
  EXPECT_EQ(FrameLoop::Current(), innerLoop.get());
  innerLoop.reset();
  inner.reset();
  EXPECT_EQ(Scene::CurrentOrNull(), nullptr);
  EXPECT_EQ(FrameLoop::Current(), nullptr);
}

}  // namespace
}  // namespace eng
