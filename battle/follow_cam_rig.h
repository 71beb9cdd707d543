#pragma once
// The follow camera: trails the own aircraft from a point offset in world
// axes (3 units above by default), turns toward the aircraft's heading (or
// its direction of travel) and roll, and stops turning with it while its
// heading changes at m_SpinTurnLimit degrees per second or faster. Lives on
// the scene object "AutoCamRig" (see BuildCameraRig). The own aircraft makes
// itself the target at its start call and sets CTDistance and m_TurnSpeed
// every frame. Template properties are the fields' names below and
// "updateType" ("fixed" or "late").
#include "battle/target_follow_rig.h"
#include "engine/math/vector3.h"

namespace aero {

class FollowCamRig : public eng::CopyableComponent<FollowCamRig, TargetFollowRig> {
 public:
  static constexpr const char* kTypeName = "FollowCamRig";
  const char* TypeName() const override { return kTypeName; }

  // Fraction per second of the remaining way to the goal position.
  float m_MoveSpeed = 3;
  // Fraction per second of the remaining turn, scaled by m_CurrentTurnAmount.
  float m_TurnSpeed = 1;
  // Fraction per second by which the rig's up follows the target's up.
  float m_RollSpeed = 0.2f;
  // Turn toward the target's direction of travel instead of its nose.
  bool m_FollowVelocity = false;
  // Follow the target's pitch as well as its heading.
  bool m_FollowTilt = true;
  // Heading change rate (degrees per second) at and above which the rig stops
  // turning with the target; 0 or less turns always.
  float m_SpinTurnLimit = 90;
  // Speed below which the direction of travel is not followed.
  float m_TargetVelocityLowerLimit = 4;
  // Smoothing time (seconds) of the turn amount while following the travel.
  float m_SmoothTurnTime = 0.2f;
  // Goal offset from the target in world axes.
  float YDistance = 3;
  float ZDistance = 0;
  float XDistance = 0;
  // Pulled back by this along the target's forward at each update.
  float CTDistance = 0;
  // The target's heading (degrees) at the last update.
  float m_LastFlatAngle = 0;
  // Share (0 to 1) of m_TurnSpeed in use.
  float m_CurrentTurnAmount = 0;
  // Rate state of the smoothing of m_CurrentTurnAmount.
  float m_TurnSpeedVelocityChange = 0;
  // The up direction the rig's rotation aims for.
  eng::Vector3 m_RollUp = eng::Vector3::Up();

  // One update over dt seconds; nothing without a target or when dt <= 0.
  void FollowTarget(float dt) override;
};

}  // namespace aero
