#pragma once
// Base of the camera rigs that trail a target: it holds the target, finds the
// rig's children "Pivot" and "Pivot/Camera" (the camera hangs there), and
// calls FollowTarget with the step's time once per fixed step or once per
// frame after all per-frame calls, as updateType says. Does not own the
// target; a destroyed target reads as absent and the rig stays where it is.
#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"

namespace aero {

class TargetFollowRig : public eng::Behaviour {
 public:
  enum class UpdateType {
    FixedStep,  // in the fixed call, with the fixed step's time
    LateFrame,  // in the late per-frame call, with the frame's time
  };

  static constexpr const char* kPivotChild = "Pivot";
  static constexpr const char* kCameraChild = "Pivot/Camera";

  // The object the rig trails; may be absent.
  eng::Ref<eng::SceneObject> Target;
  UpdateType updateType = UpdateType::FixedStep;

  // Found when the rig is created (absent when the children are missing).
  eng::Ref<eng::SceneObject> pivot;
  eng::Ref<eng::Camera> camera;

  void OnCreate() override;
  void OnFixedStep() override;
  void OnLateFrame() override;

  // One update of the rig over dt seconds.
  virtual void FollowTarget(float dt) = 0;

 protected:
  TargetFollowRig() = default;
  TargetFollowRig(const TargetFollowRig& other) = default;
};

}  // namespace aero
