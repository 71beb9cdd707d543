#pragma once
// Moves a scene object's local position (relative to its parent; pixels on
// the UI canvas, world units elsewhere) linearly over a duration.
#include <memory>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "shell/actions/property_action.h"

namespace aero {

class MoveAction final : public PropertyAction<eng::Vector3> {
 public:
  explicit MoveAction(eng::Ref<eng::SceneObject> target) : target(target) {}

  // To `endPosition` (local) in `duration` seconds.
  static std::unique_ptr<MoveAction> CreateTo(eng::Ref<eng::SceneObject> target,
                                              eng::Vector3 endPosition, float duration);
  // By `velocity` (local units per second) for `duration` seconds.
  static std::unique_ptr<MoveAction> CreateBy(eng::Ref<eng::SceneObject> target,
                                              eng::Vector3 velocity, float duration);

 protected:
  bool HasTarget() const override { return static_cast<bool>(target); }
  eng::Vector3 Read() const override { return target->transform().localPosition(); }
  void Write(const eng::Vector3& value) override { target->transform().SetLocalPosition(value); }

 private:
  eng::Ref<eng::SceneObject> target;
};

}  // namespace aero
