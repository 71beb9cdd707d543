/*
 * Gives a camera rig its child look-ups and passes one of the two engine calls on to FollowTarget.
 */
#include "battle/target_follow_rig.h"

#include "engine/core/time.h"

namespace aero {

void TargetFollowRig::OnCreate() {
  eng::SceneObject* pivotObject = object().Find(kPivotChild);
  eng::SceneObject* cameraObject = object().Find(kCameraChild);
  pivot = pivotObject;
  // A camera object without a camera component also leaves `camera` null.
  camera = cameraObject ? cameraObject->Get<eng::Camera>() : nullptr;
}

void TargetFollowRig::OnFixedStep() {
  if (updateType == UpdateType::FixedStep) FollowTarget(static_cast<float>(eng::Time::FixedStep()));
}

void TargetFollowRig::OnLateFrame() {
  if (updateType == UpdateType::LateFrame) FollowTarget(static_cast<float>(eng::Time::FrameTime()));
}

}  // namespace aero
