// Typed component look-ups remember by dynamic type whether a component is a
// T; whatever the order of the look-ups and however many types share the
// table, each gives what a cast of every component gives.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/scene.h"

namespace eng {
namespace {

// Many unrelated types and a subtype of each, more than the table has slots,
// so slots are taken over by other types between look-ups.
template <int N>
struct Numbered : Component {};
template <int N>
struct NumberedChild : Numbered<N> {};

// Not a component: a look-up by it casts the plain way.
struct Listener {
  virtual ~Listener() = default;
  int heard = 0;
};
// Its Component base does not start the object, so a wrong cast shows.
struct ListeningBehaviour : Listener, Behaviour {};
struct Plain : Component {};

// What a cast of every component gives.
template <class T>
std::vector<T*> ByCast(const SceneObject& object) {
  std::vector<T*> found;
  for (const auto& c : object.components()) {
    if (T* t = dynamic_cast<T*>(c.get())) found.push_back(t);
  }
  return found;
}

template <class T>
void ExpectSameAsCast(const SceneObject& object, const char* what) {
  const std::vector<T*> expected = ByCast<T>(object);
  EXPECT_EQ(object.GetAll<T>(), expected) << what;
  EXPECT_EQ(object.Get<T>(), expected.empty() ? nullptr : expected.front()) << what;
}

template <int... N>
void AddNumbered(SceneObject& object, std::integer_sequence<int, N...>) {
  // Odd numbers as the subtype, even ones as the type itself.
  ((N % 2 ? static_cast<Component*>(object.Add<NumberedChild<N>>())
          : static_cast<Component*>(object.Add<Numbered<N>>())),
   ...);
}

template <int... N>
void ExpectNumberedSameAsCast(const SceneObject& object, std::integer_sequence<int, N...>) {
  (ExpectSameAsCast<Numbered<N>>(object, "Numbered"), ...);
  (ExpectSameAsCast<NumberedChild<N>>(object, "NumberedChild"), ...);
}

TEST(ComponentLookupTest, EveryLookupGivesWhatTheCastGives) {
  Scene scene;
  SceneObject* object = scene.Create("Many");
  SceneObject* other = scene.Create("Few");
  constexpr auto kTypes = std::make_integer_sequence<int, 48>{};
  AddNumbered(*object, kTypes);
  auto* listening = object->Add<ListeningBehaviour>();
  object->Add<Plain>();
  other->Add<Plain>();
  other->Add<NumberedChild<3>>();

  // Twice over, so the second round reads what the first remembered (or
  // what other types overwrote in between).
  for (int round = 0; round < 2; ++round) {
    for (const SceneObject* o : {object, other}) {
      ExpectNumberedSameAsCast(*o, kTypes);
      ExpectSameAsCast<Component>(*o, "Component");
      ExpectSameAsCast<Behaviour>(*o, "Behaviour");
      ExpectSameAsCast<ListeningBehaviour>(*o, "ListeningBehaviour");
      ExpectSameAsCast<Listener>(*o, "Listener");
      ExpectSameAsCast<Plain>(*o, "Plain");
      ExpectSameAsCast<const Plain>(*o, "const Plain");
    }
  }
  ASSERT_EQ(object->Get<ListeningBehaviour>(), listening);
  ASSERT_EQ(object->Get<Listener>(), static_cast<Listener*>(listening));
  object->Get<Listener>()->heard = 1;
  EXPECT_EQ(listening->heard, 1);
  EXPECT_EQ(object->Get<Behaviour>(), static_cast<Behaviour*>(listening));
  EXPECT_EQ(other->Get<Numbered<3>>(), other->Get<NumberedChild<3>>());
  EXPECT_EQ(other->Get<Numbered<4>>(), nullptr);
}

// Components a copy of their object copies.
struct CopiedPlain : CopyableComponent<CopiedPlain, Plain> {};
struct CopiedNumbered : CopyableComponent<CopiedNumbered, Numbered<2>> {};
struct CopiedBehaviour : CopyableComponent<CopiedBehaviour, Behaviour> {};

// Look-ups read the types kept beside the components: after components are
// removed from the middle, the front and the back, added again, and on
// copies and trees built apart, each still gives what the cast gives.
TEST(ComponentLookupTest, LookupsFollowRemovalsAdditionsAndCopies) {
  Scene scene;
  SceneObject* object = scene.Create("Plane");
  Component* first = object->Add<Plain>();
  Component* middle = object->Add<NumberedChild<1>>();
  object->Add<ListeningBehaviour>();
  object->Add<CopiedNumbered>();
  Component* last = object->Add<NumberedChild<1>>();
  auto expectAll = [](const SceneObject& o, const char* step) {
    SCOPED_TRACE(step);
    ExpectSameAsCast<Plain>(o, "Plain");
    ExpectSameAsCast<CopiedPlain>(o, "CopiedPlain");
    ExpectSameAsCast<Numbered<1>>(o, "Numbered<1>");
    ExpectSameAsCast<NumberedChild<1>>(o, "NumberedChild<1>");
    ExpectSameAsCast<Numbered<2>>(o, "Numbered<2>");
    ExpectSameAsCast<CopiedNumbered>(o, "CopiedNumbered");
    ExpectSameAsCast<Behaviour>(o, "Behaviour");
    ExpectSameAsCast<Listener>(o, "Listener");
    ExpectSameAsCast<Component>(o, "Component");
  };
  expectAll(*object, "built");
  scene.Destroy(middle);
  scene.CompleteDestroys();
  expectAll(*object, "middle removed");
  EXPECT_EQ(object->Get<Numbered<1>>(), last);
  scene.Destroy(first);
  scene.Destroy(last);
  scene.CompleteDestroys();
  expectAll(*object, "front and back removed");
  EXPECT_EQ(object->Get<Plain>(), nullptr);
  EXPECT_EQ(object->Get<Numbered<1>>(), nullptr);
  auto* again = object->Add<CopiedPlain>();
  object->Add<CopiedBehaviour>();
  expectAll(*object, "added again");
  EXPECT_EQ(object->Get<Plain>(), again);
  // The copy skips what cannot be copied (the listening behaviour).
  SceneObject* copy = scene.Copy(*object);
  expectAll(*copy, "copy");
  ASSERT_EQ(copy->components().size(), 3u);
  EXPECT_NE(copy->Get<Plain>(), again);
  EXPECT_NE(dynamic_cast<CopiedBehaviour*>(copy->Get<Behaviour>()), nullptr);
  auto detached = std::make_unique<SceneObject>("Apart");
  detached->Add<NumberedChild<2>>();
  detached->Add<ListeningBehaviour>();
  expectAll(*detached, "detached");
  SceneObject* adopted = scene.Adopt(std::move(detached), copy);
  expectAll(*adopted, "adopted");
  EXPECT_EQ(copy->FindInTree<Numbered<2>>(), copy->Get<Numbered<2>>());
  EXPECT_NE(adopted->Get<Numbered<2>>(), nullptr);
}

TEST(ComponentLookupTest, TreeLookupsFindTheSameAsTheCast) {
  Scene scene;
  SceneObject* root = scene.Create("Root");
  SceneObject* child = scene.Create("Child", root);
  root->Add<Plain>();
  auto* deep = child->Add<ListeningBehaviour>();
  child->Add<NumberedChild<1>>();
  EXPECT_EQ(root->FindInTree<Behaviour>(), deep);
  EXPECT_EQ(root->FindInTree<Numbered<1>>(), child->Get<Numbered<1>>());
  EXPECT_EQ(child->FindUpward<Plain>(), root->Get<Plain>());
  std::vector<Component*> all;
  root->FindAllInTree(all);
  std::vector<Component*> expected = ByCast<Component>(*root);
  for (Component* c : ByCast<Component>(*child)) expected.push_back(c);
  EXPECT_EQ(all, expected);
}

}  // namespace
}  // namespace eng
