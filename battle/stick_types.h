#pragma once
// The stick and the follow camera as the battle sets them up: their
// component types for templates ("VirtualControl", "VirtualControlMgr",
// "FollowCamRig") and the scene's camera rig.
#include "battle/follow_cam_rig.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace aero {

// Registers the component types; safe to call more than once.
void RegisterStickAndCameraTypes();

// Makes the scene object "AutoCamRig" (a root of `scene`) with FollowCamRig,
// its child "Pivot" and under it "Camera" with a camera. The camera draws at
// depth kRigCameraDepth, below the lobby camera, so it shows only while the
// lobby camera is off.
eng::Ref<FollowCamRig> BuildCameraRig(eng::Scene& scene);

constexpr const char* kCameraRigName = "AutoCamRig";
constexpr float kRigCameraDepth = -1.0f;

}  // namespace aero
