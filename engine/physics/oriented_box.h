#pragma once
// Overlap tests of oriented boxes in world space, for the physics step.
// Touching faces count as overlapping.
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace eng {

struct OrientedBox {
  Vector3 center;
  Vector3 axes[3] = {Vector3::Right(), Vector3::Up(), Vector3::Forward()};  // unit, orthogonal
  Vector3 half;  // half edge lengths along the axes, each >= 0

  static OrientedBox Make(Vector3 center, const Quaternion& rotation, Vector3 half);
  // Half extents of the world-axis box around it.
  Vector3 BoundsHalf() const;
};

// Separating-axis test of two boxes where they stand.
bool BoxesOverlap(const OrientedBox& a, const OrientedBox& b);

// Whether two boxes touch at any moment while each moves in a straight line
// by its displacement to where it stands now (a from a.center - aMove to
// a.center, b likewise; rotations held). Exact for that motion, so a fast
// box never passes through a thin one unseen.
bool BoxesMeetWhileMoving(const OrientedBox& a, Vector3 aMove, const OrientedBox& b, Vector3 bMove);

}  // namespace eng
