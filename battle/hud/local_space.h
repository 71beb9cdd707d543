#pragma once
// A transform's world placement taken once, to map many points into its
// local space: the same floats Transform::PointToLocal gives (and so
// UiRect::ScreenToLocal, for a rect's transform), for the price of one walk
// up the parents. Valid while the transform and its parents stay where they
// were when it was taken. Main thread only.
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace aero {

class LocalSpace {
 public:
  LocalSpace() = default;  // the world's own space
  explicit LocalSpace(const eng::Transform& transform) {
    const eng::WorldPlacement placed = transform.world();
    origin_ = placed.position;
    // The inverse of a unit rotation is its conjugate to the bit, as the
    // transform's own inverse gives it; a zero scale maps to 0.
    toLocal_ = eng::Quaternion::Inverse(placed.rotation);
    const auto inverse = [](float v) { return v == 0.0f ? 0.0f : 1.0f / v; };
    unscale_ = {inverse(placed.scale.x), inverse(placed.scale.y), inverse(placed.scale.z)};
  }

  eng::Vector3 PointToLocal(eng::Vector3 world) const {
    return eng::Vector3::Scale(unscale_, toLocal_ * (world - origin_));
  }
  // A screen point (pixels) in a rect's local space.
  eng::Vector2 ScreenToLocal(eng::Vector2 screen) const {
    const eng::Vector3 local = PointToLocal({screen.x, screen.y, 0});
    return {local.x, local.y};
  }

 private:
  eng::Vector3 origin_;
  eng::Quaternion toLocal_ = eng::Quaternion::Identity();
  eng::Vector3 unscale_ = eng::Vector3::One();
};

}  // namespace aero
