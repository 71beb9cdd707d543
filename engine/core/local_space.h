#pragma once
// An object's world placement taken once, to bring many world points into its
// local space: the same floats Transform::PointToLocal gives (and so
// UiRect::ScreenToLocal, for a rect's transform), for the price of one walk up
// the parents. Valid while the object and its parents stay where they were
// when it was taken.
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace eng {

class LocalSpace {
 public:
  LocalSpace() = default;  // the world's own space
  explicit LocalSpace(const WorldPlacement& placed)
      : origin_(placed.position),
        toLocal_(InverseRotation(placed.rotation)),
        unscale_{Unscale(placed.scale.x), Unscale(placed.scale.y), Unscale(placed.scale.z)} {}
  explicit LocalSpace(const Transform& transform) : LocalSpace(transform.world()) {}

  Vector3 PointToLocal(Vector3 world) const {
    return Vector3::Scale(unscale_, toLocal_ * (world - origin_));
  }
  // A screen point (pixels) in a rect's local space.
  Vector2 ScreenToLocal(Vector2 screen) const {
    const Vector3 local = PointToLocal({screen.x, screen.y, 0});
    return {local.x, local.y};
  }

 private:
  // Quaternion::Inverse to the bit, without its four divisions when the norm
  // is exactly one (an unturned parent): dividing by 1.0 changes nothing.
  static Quaternion InverseRotation(Quaternion q) {
    const double n2 = double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z + double(q.w) * q.w;
    if (n2 == 1.0) return {-q.x, -q.y, -q.z, q.w};
    return Quaternion::Inverse(q);
  }
  // A unit scale (the common case) needs no division; a zero scale maps to 0.
  static float Unscale(float v) { return v == 1.0f ? 1.0f : (v == 0.0f ? 0.0f : 1.0f / v); }

  Vector3 origin_;
  Quaternion toLocal_ = Quaternion::Identity();
  Vector3 unscale_ = Vector3::One();
};

}  // namespace eng
