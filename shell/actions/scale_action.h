#pragma once
// Changes a scene object's local scale linearly over a duration.
#include <memory>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "shell/actions/property_action.h"

namespace aero {

class ScaleAction final : public PropertyAction<eng::Vector3> {
 public:
  explicit ScaleAction(eng::Ref<eng::SceneObject> target) : target(target) {}

  // To the local scale `endScale` in `duration` seconds.
  static std::unique_ptr<ScaleAction> CreateTo(eng::Ref<eng::SceneObject> target,
                                               eng::Vector3 endScale, float duration);

 protected:
  bool HasTarget() const override { return static_cast<bool>(target); }
  eng::Vector3 Read() const override { return target->transform().localScale(); }
  void Write(const eng::Vector3& value) override { target->transform().SetLocalScale(value); }

 private:
  eng::Ref<eng::SceneObject> target;
};

}  // namespace aero
