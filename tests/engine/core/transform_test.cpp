// World placement: the one-walk placement and the moves built on it give,
// bit for bit, what the walk of each world value on its own gives.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/transform.h"

namespace eng {
namespace {

// The world values computed each on its own, straight up the parents.
Vector3 RefScale(const SceneObject& o) {
  const Vector3 s = o.transform().localScale();
  return o.parent() ? Vector3::Scale(RefScale(*o.parent()), s) : s;
}
Quaternion RefRotation(const SceneObject& o) {
  const Quaternion r = o.transform().localRotation();
  return o.parent() ? RefRotation(*o.parent()) * r : r;
}
Vector3 RefPosition(const SceneObject& o);
Vector3 RefToWorld(const SceneObject& o, Vector3 local) {
  return RefPosition(o) + RefRotation(o) * Vector3::Scale(RefScale(o), local);
}
Vector3 RefPosition(const SceneObject& o) {
  const Vector3 p = o.transform().localPosition();
  return o.parent() ? RefToWorld(*o.parent(), p) : p;
}

template <class T>
bool Same(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

struct Link {
  Vector3 position, euler, scale;
};

// Chains from the root down: plain, turned, unevenly scaled, one with a zero
// scale (its inverse is taken as zero), deep, and an unturned unscaled list
// with children below it (the way back to local space skips its divisions).
const std::vector<std::vector<Link>> kChains = {
    {{{1, 2, 3}, {0, 0, 0}, {1, 1, 1}}},
    {{{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
     {{-0.0f, 3.5f, -7}, {0, 0, 0}, {1, 1, 1}},
     {{2, -0.0f, 1}, {0, 180, 0}, {1, 1, 1}}},
    {{{10, -4, 7}, {0, 90, 0}, {1, 1, 1}}, {{0.5f, 0, 2}, {30, 0, 15}, {1, 1, 1}}},
    {{{3, 1, -2}, {12, 47, -33}, {2, 0.5f, 3}}, {{-1, 4, 0.25f}, {-70, 5, 110}, {0.3f, 1.7f, 1}}},
    {{{0, 5, 0}, {0, 0, 45}, {2, 0, 1}}, {{1, 1, 1}, {10, 20, 30}, {1, 1, 1}}},
    {{{100, 0, -50}, {5, 10, 15}, {1.5f, 1.5f, 1.5f}},
     {{-3, 2, 8}, {33, -60, 2}, {0.8f, 1.1f, 0.9f}},
     {{0.1f, -0.2f, 0.3f}, {170, 80, -45}, {1, 2, 0.5f}},
     {{7, 7, 7}, {-15, 25, 35}, {1, 1, 1}},
     {{0, 0, 1}, {0, 180, 0}, {0.25f, 4, 1}}},
};

std::vector<SceneObject*> Build(Scene& scene, const std::vector<Link>& chain) {
  std::vector<SceneObject*> objects;
  SceneObject* parent = nullptr;
  for (const Link& link : chain) {
    SceneObject* o = scene.Create("Link", parent);
    o->transform().SetLocalPosition(link.position);
    o->transform().SetLocalEuler(link.euler);
    o->transform().SetLocalScale(link.scale);
    objects.push_back(o);
    parent = o;
  }
  return objects;
}

TEST(TransformTest, OneWalkPlacementMatchesEachWorldValueExactly) {
  const Vector3 point{0.7f, -1.3f, 2.9f};
  for (std::size_t c = 0; c < kChains.size(); ++c) {
    Scene scene;
    for (SceneObject* o : Build(scene, kChains[c])) {
      SCOPED_TRACE(testing::Message() << "chain " << c);
      const Transform& t = o->transform();
      const WorldPlacement w = t.world();
      EXPECT_TRUE(Same(w.position, RefPosition(*o)));
      EXPECT_TRUE(Same(w.rotation, RefRotation(*o)));
      EXPECT_TRUE(Same(w.scale, RefScale(*o)));
      EXPECT_TRUE(Same(t.position(), RefPosition(*o)));
      EXPECT_TRUE(Same(t.PointToWorld(point), RefToWorld(*o, point)));
      // Back to local space the way it always went: the inverse of each
      // world value on its own.
      const Vector3 s = RefScale(*o);
      const Vector3 inverse{s.x == 0 ? 0 : 1 / s.x, s.y == 0 ? 0 : 1 / s.y, s.z == 0 ? 0 : 1 / s.z};
      const Vector3 local =
          Vector3::Scale(inverse, Quaternion::Inverse(RefRotation(*o)) * (point - RefPosition(*o)));
      EXPECT_TRUE(Same(t.PointToLocal(point), local));
    }
  }
}

// A move by a world or own-axes offset lands where setting the moved world
// position lands.
TEST(TransformTest, TranslateLandsWhereSettingTheMovedPositionLands) {
  const Vector3 delta{4.5f, -0.75f, 12};
  for (std::size_t c = 0; c < kChains.size(); ++c) {
    for (Space space : {Space::World, Space::Self}) {
      Scene scene;
      for (SceneObject* o : Build(scene, kChains[c])) {
        SCOPED_TRACE(testing::Message() << "chain " << c << (space == Space::Self ? " self" : ""));
        Transform& t = o->transform();
        const Vector3 before = t.localPosition();
        const Vector3 offset = space == Space::Self ? t.rotation() * delta : delta;
        t.SetPosition(t.position() + offset);
        const Vector3 expected = t.localPosition();
        t.SetLocalPosition(before);
        t.Translate(delta, space);
        EXPECT_TRUE(Same(t.localPosition(), expected));
      }
    }
  }
}

}  // namespace
}  // namespace eng
