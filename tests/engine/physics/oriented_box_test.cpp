// Box overlap and the swept test: rotated boxes whose bounds meet but which do
// not touch, and fast thin crossings that a test at the end point alone misses.
#include "engine/physics/oriented_box.h"

#include <gtest/gtest.h>

#include <cmath>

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

}  // namespace
}  // namespace eng
