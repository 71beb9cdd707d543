// A local space taken once maps points as the plain inverse of the object's
// world placement does, and as the transform's and a rect's own conversions
// do, to the bit: under turned, scaled and squashed parents.
#include "engine/core/local_space.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/math/quaternion.h"
#include "engine/ui/ui_rect.h"

namespace eng {
namespace {

// Checks that converting a world point into an object's local space gives bit-identical results by
// every route. The test builds a three-deep chain of objects, sets a turn and scale on the two
// parents for each case, then takes one LocalSpace from the leaf. Its answers are compared with
// PlainInverse, with the transform's own PointToLocal and with the rect's ScreenToLocal.
// Comparison is by bytes, so a last-digit rounding difference fails, and so does 0 against -0.
bool SameBits(eng::Vector3 a, eng::Vector3 b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// The inverse of a placement written out: undo the move, the turn, the scale.
eng::Vector3 PlainInverse(const eng::WorldPlacement& placed, eng::Vector3 world) {
  // A squashed axis has scale 0 and no inverse. It maps to 0 instead of dividing, so the result
  // stays finite: scale (2, 0, 4) gives factors (0.5, 0, 0.25).
  const auto unscale = [](float v) { return v == 0.0f ? 0.0f : 1.0f / v; };
  return eng::Vector3::Scale(
      {unscale(placed.scale.x), unscale(placed.scale.y), unscale(placed.scale.z)},
      eng::Quaternion::Inverse(placed.rotation) * (world - placed.position));
}

TEST(LocalSpaceTest, MapsPointsAsTheTransformDoes) {
  eng::Scene scene;
  eng::SceneObject* top = scene.Create("Top");
  eng::SceneObject* middle = scene.Create("Middle", top);
  eng::SceneObject* leaf = scene.Create("Leaf", middle);
  leaf->Add<eng::UiRect>();
  const struct {
    const char* what;
    eng::Quaternion topTurn, middleTurn;
    eng::Vector3 topScale, middleScale;
    // Cases that leave out the last value get this 12 degree turn. The first two pass identity
    // instead, so that the leaf adds nothing to its parents' turn.
    eng::Quaternion leafTurn = eng::Quaternion::Euler(0, 0, 12);
  } cases[] = {
      {"unturned, unscaled", eng::Quaternion::Identity(), eng::Quaternion::Identity(),
       eng::Vector3::One(), eng::Vector3::One(), eng::Quaternion::Identity()},
      {"turned exactly a half turn",
       eng::Quaternion::Identity(),
       {0, 1, 0, 0},
       eng::Vector3::One(),
       eng::Vector3::One(),
       eng::Quaternion::Identity()},
      {"turned on every axis", eng::Quaternion::Euler(10, 35, -70),
       eng::Quaternion::Euler(-45, 120, 5), eng::Vector3::One(), eng::Vector3::One()},
      {"a turn not of unit length",
       {0.1f, 0.7f, 0.2f, 0.9f},
       eng::Quaternion::Euler(0, 0, 33),
       eng::Vector3::One(),
       eng::Vector3::One()},
      {"scaled unevenly",
       eng::Quaternion::Euler(0, 0, 90),
       eng::Quaternion::Euler(0, 30, 0),
       {2, 0.5f, 3},
       {0.25f, 4, 1}},
      {"squashed flat",
       eng::Quaternion::Euler(5, 5, 5),
       eng::Quaternion::Identity(),
       {1, 0, 1},
       {1, 1, 0}},
  };
  const eng::Vector3 points[] = {{0, 0, 0}, {123.5f, -7.25f, 40}, {-1e4f, 3e3f, -0.001f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The objects are reused, so each pass sets every turn and scale that varies before anything
    // is measured.
    top->transform().SetLocalPosition({640, 360, 5});
    top->transform().SetLocalRotation(c.topTurn);
    top->transform().SetLocalScale(c.topScale);
    middle->transform().SetLocalPosition({-30.5f, 12, 0});
    middle->transform().SetLocalRotation(c.middleTurn);
    middle->transform().SetLocalScale(c.middleScale);
    leaf->transform().SetLocalPosition({7, -3, 1});
    leaf->transform().SetLocalRotation(c.leafTurn);
    // Taken after the last setter, since this one space serves all three points.
    const LocalSpace space(leaf->transform());
    for (const eng::Vector3 p : points) {
      EXPECT_TRUE(SameBits(space.PointToLocal(p), PlainInverse(leaf->transform().world(), p)))
          << p.x << "," << p.y << "," << p.z;
      EXPECT_TRUE(SameBits(space.PointToLocal(p), leaf->transform().PointToLocal(p)))
          << p.x << "," << p.y << "," << p.z;
      const eng::Vector2 mine = space.ScreenToLocal({p.x, p.y});
      const eng::Vector2 rect = leaf->Get<eng::UiRect>()->ScreenToLocal({p.x, p.y});
      // Padded with a zero z so that SameBits can compare the two flat results.
      EXPECT_TRUE(SameBits({mine.x, mine.y, 0}, {rect.x, rect.y, 0})) << p.x << "," << p.y;
    }
  }
}

}  // namespace
}  // namespace eng
