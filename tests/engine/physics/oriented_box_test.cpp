// Box overlap and the swept test: rotated boxes whose bounds meet but which do
// not touch, and fast thin crossings that a test at the end point alone misses.
#include "engine/physics/oriented_box.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace eng {
namespace {

OrientedBox Box(Vector3 center, Vector3 euler, Vector3 size) {
  return OrientedBox::Make(center, Quaternion::Euler(euler), size * 0.5f);
}

TEST(OrientedBoxTest, OverlapFollowsTheTurnedFacesNotTheBounds) {
  const OrientedBox unit = Box({0, 0, 0}, {0, 0, 0}, {2, 2, 2});
  struct Case {
    Vector3 center, euler, size;
    bool overlap;
  } cases[] = {
      {{1.9f, 0, 0}, {0, 0, 0}, {2, 2, 2}, true},           // faces overlap
      {{2.0f, 0, 0}, {0, 0, 0}, {2, 2, 2}, true},           // faces touch
      {{2.1f, 0, 0}, {0, 0, 0}, {2, 2, 2}, false},          // a gap
      {{2.3f, 2.3f, 0}, {0, 0, 45}, {2, 2, 2}, false},      // bounds meet, the turned edge misses
      {{2.3f, 0, 0}, {0, 0, 45}, {2, 2, 2}, true},          // the turned corner reaches in
      {{2.1f, 2.1f, 2.1f}, {45, 45, 0}, {2, 2, 2}, false},  // an edge-edge gap
      {{0, 0, 0}, {10, 20, 30}, {0.1f, 0.1f, 0.1f}, true},  // small inside big
  };
  for (const Case& c : cases) {
    const OrientedBox other = Box(c.center, c.euler, c.size);
    EXPECT_EQ(BoxesOverlap(unit, other), c.overlap)
        << c.center.x << "," << c.center.y << "," << c.center.z;
    EXPECT_EQ(BoxesOverlap(other, unit), c.overlap);
  }
}

TEST(OrientedBoxTest, AFastThinCrossingIsCaughtAndAWideMissIsNot) {
  // A 0.2 bullet moves 11 units in one step past or through a 3 x 0.1 x 3 plate.
  const OrientedBox plate = Box({0, 0, 0}, {0, 30, 20}, {3, 0.1f, 3});
  struct Case {
    Vector3 end, move;
    bool meet;
  } cases[] = {
      {{0, -5.5f, 0}, {0, -11, 0}, true},           // straight through
      {{1.5f, -5.5f, 0.5f}, {3, -11, 0}, true},     // oblique through
      {{0.5f, -0.2f, 0.3f}, {0, -11, 0}, true},     // ends just under it
      {{0, 6, 0}, {0, 5, 0}, false},                // moving away above
      {{4, -5.5f, 0}, {0, -11, 0}, false},          // passes beside it
      {{0.2f, 0.01f, 0}, {0.05f, 0.05f, 0}, true},  // ends inside
  };
  for (const Case& c : cases) {
    const OrientedBox bullet = Box(c.end, {0, 0, 0}, {0.2f, 0.2f, 0.2f});
    EXPECT_EQ(BoxesMeetWhileMoving(bullet, c.move, plate, {}), c.meet)
        << c.end.x << "," << c.end.y << "," << c.end.z;
    EXPECT_EQ(BoxesMeetWhileMoving(plate, {}, bullet, c.move), c.meet);
    // Only the motion of one relative to the other counts.
    const Vector3 drift{7, 1, -2};
    OrientedBox movedPlate = plate;
    movedPlate.center += drift;
    OrientedBox movedBullet = bullet;
    movedBullet.center += drift;
    EXPECT_EQ(BoxesMeetWhileMoving(movedBullet, c.move + drift, movedPlate, drift), c.meet);
  }
}

// Random boxes against two facts that need no overlap test: boxes that share
// a point overlap, boxes on the two sides of a plane do not.
TEST(OrientedBoxTest, RandomBoxesAgreeWithSharedPointsAndSeparatingPlanes) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f), size(0.05f, 4.0f), angle(0, 360);
  auto random = [&](Vector3 center) {
    return Box(center, {angle(rng), angle(rng), angle(rng)}, {size(rng), size(rng), size(rng)});
  };
  auto inside = [&](const OrientedBox& b) {
    return b.center + b.axes[0] * (unit(rng) * b.half.x) + b.axes[1] * (unit(rng) * b.half.y) +
           b.axes[2] * (unit(rng) * b.half.z);
  };
  auto reach = [](const OrientedBox& b, Vector3 n) {
    return std::fabs(Vector3::Dot(b.axes[0], n)) * b.half.x +
           std::fabs(Vector3::Dot(b.axes[1], n)) * b.half.y +
           std::fabs(Vector3::Dot(b.axes[2], n)) * b.half.z;
  };
  for (int i = 0; i < 2000; ++i) {
    const OrientedBox a = random({unit(rng) * 5, unit(rng) * 5, unit(rng) * 5});
    OrientedBox b = random({});
    // Shared point: move b so that a point inside it lands on a point inside a.
    b.center += inside(a) - inside(b);
    EXPECT_TRUE(BoxesOverlap(a, b)) << i;
    // Separating plane through a's far side along a random normal.
    const Vector3 n = Vector3{unit(rng), unit(rng), unit(rng)}.Normalized();
    if (n.LengthSquared() < 0.5f) continue;
    b.center = a.center + n * (reach(a, n) + reach(b, n) + 0.01f);
    EXPECT_FALSE(BoxesOverlap(a, b)) << i;
  }
}

// The swept test never misses a moment of overlap that fine sampling of the
// same motion finds, and finds none where the boxes stay apart.
TEST(OrientedBoxTest, TheSweptTestAgreesWithFineSampling) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f), size(0.05f, 3.0f), angle(0, 360);
  auto random = [&](Vector3 center) {
    return Box(center, {angle(rng), angle(rng), angle(rng)}, {size(rng), size(rng), size(rng)});
  };
  int hits = 0;
  for (int i = 0; i < 1000; ++i) {
    const OrientedBox a = random({unit(rng) * 4, unit(rng) * 4, unit(rng) * 4});
    const OrientedBox b = random({unit(rng) * 4, unit(rng) * 4, unit(rng) * 4});
    const Vector3 aMove{unit(rng) * 12, unit(rng) * 12, unit(rng) * 12};
    const Vector3 bMove{unit(rng) * 3, unit(rng) * 3, unit(rng) * 3};
    // Sampled 400 times; the grown copies (by more than half the motion
    // between two samples) catch every moment the real ones touch.
    auto sample = [&](float grow) {
      for (int s = 0; s <= 400; ++s) {
        const float t = float(s) / 400;
        OrientedBox at = a, bt = b;
        at.center = a.center - aMove * (1 - t);
        bt.center = b.center - bMove * (1 - t);
        at.half += Vector3{grow, grow, grow};
        bt.half += Vector3{grow, grow, grow};
        if (BoxesOverlap(at, bt)) return true;
      }
      return false;
    };
    const bool swept = BoxesMeetWhileMoving(a, aMove, b, bMove);
    if (sample(0)) {
      EXPECT_TRUE(swept) << i;
      ++hits;
    }
    if (swept) {
      EXPECT_TRUE(sample(0.02f)) << i;
    }
  }
  EXPECT_GT(hits, 100);  // the cases exercise hits as well as misses
}

}  // namespace
}  // namespace eng
