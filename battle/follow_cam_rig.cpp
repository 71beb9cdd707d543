/*
 * Each update eases the camera rig a fraction of the way toward its target instead of snapping to
 * it. FollowTarget picks the forward and up to follow, derives a turn share from them, moves the
 * rig and then rotates it by that share. The share, its rate, the last heading and the rolling up
 * vector carry over from one update to the next.
 */
#include "battle/follow_cam_rig.h"

#include <cmath>
#include <limits>

#include "engine/math/quaternion.h"
#include "engine/math/scalar.h"
#include "engine/physics/rigid_body.h"

namespace aero {
namespace {

// Critically damped approach of `current` to `target` over about
// `smoothTime` seconds; `rate` carries the speed from call to call. Never
// overshoots the target.
float SmoothTowards(float current, float target, float& rate, float smoothTime, float dt) {
  smoothTime = std::fmax(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (rate + omega * change) * dt;
  rate = (rate - omega * temp) * decay;
  float result = target + (change + temp) * decay;
  // Both sides true means a rise passed the target, both false that a fall did; the value then
  // lands on the target with no speed left.
  if ((target - current > 0.0f) == (result > target)) {
    result = target;
    rate = 0.0f;
  }
  return result;
}

// Spherical interpolation of directions, t clamped to [0, 1]; the length
// goes linearly from a's to b's.
eng::Vector3 SlerpDirection(eng::Vector3 a, eng::Vector3 b, float t) {
  t = eng::math::ClampUnit(t);
  const float lengthA = a.Length();
  const float lengthB = b.Length();
  // A zero vector has no direction and would divide by zero below.
  if (lengthA == 0.0f || lengthB == 0.0f) return eng::Vector3::Lerp(a, b, t);
  const eng::Quaternion turn =
      eng::Quaternion::Slerp(eng::Quaternion::Identity(), eng::Quaternion::Turning(a, b), t);
  return (turn * (a / lengthA)) * eng::math::Lerp(lengthA, lengthB, t);
}

}  // namespace

void FollowCamRig::FollowTarget(float dt) {
  if (!(dt > 0.0f)) return;
  eng::SceneObject* target = Target.get();
  if (!target) return;
  const eng::Transform& aim = target->transform();
  eng::Vector3 targetForward = aim.forward();
  eng::Vector3 targetUp = aim.up();

  if (m_FollowVelocity) {
    targetUp = eng::Vector3::Up();
    if (const auto* body = target->Get<eng::RigidBody>()) {
      const eng::Vector3 velocity = body->velocity();
      if (velocity.Length() > m_TargetVelocityLowerLimit) targetForward = velocity.Normalized();
    }
    m_CurrentTurnAmount =
        SmoothTowards(m_CurrentTurnAmount, 1.0f, m_TurnSpeedVelocityChange, m_SmoothTurnTime, dt);
  } else {
    const float flat = std::atan2(targetForward.x, targetForward.z) * eng::math::kRadToDeg;
    if (m_SpinTurnLimit > 0.0f) {
      const float spin = std::fabs(eng::math::AngleDifference(m_LastFlatAngle, flat)) / dt;
      // With the limit at 90 the share falls from 1 at 67.5 degrees per second to 0 at 90, so
      // 78.75 gives 0.5.
      const float desired =
          eng::math::InverseLinear(m_SpinTurnLimit, m_SpinTurnLimit * 0.75f, spin);
      // Turning is given up quickly but regained over about a second.
      const float smoothTime = m_CurrentTurnAmount > desired ? 0.1f : 1.0f;
      m_CurrentTurnAmount =
          SmoothTowards(m_CurrentTurnAmount, desired, m_TurnSpeedVelocityChange, smoothTime, dt);
    } else {
      m_CurrentTurnAmount = 1.0f;
    }
    m_LastFlatAngle = flat;
  }

  eng::Transform& rig = transform();
  const eng::Vector3 goal = aim.position() + eng::Vector3{XDistance, YDistance, ZDistance};
  eng::Vector3 position = eng::Vector3::Lerp(rig.position(), goal, dt * m_MoveSpeed);
  // Applied after the easing, so it adds up over updates until the easing cancels it: with dt 0.02
  // and m_MoveSpeed 3 the eased share is 0.06, and a CTDistance of 0.3 settles 5 units behind the
  // goal.
  position -= aim.forward().Normalized() * CTDistance;
  rig.SetPosition(position);

  if (!m_FollowTilt) {
    targetForward.y = 0.0f;
    // A target pointing straight up or down has no heading once flattened, so the rig keeps its
    // own.
    if (targetForward.LengthSquared() < std::numeric_limits<float>::denorm_min()) {
      targetForward = rig.forward();
    }
  }
  // Uses the up vector of the previous update; the roll step below takes effect in the next one.
  const eng::Quaternion look = eng::Quaternion::Facing(targetForward, m_RollUp);
  m_RollUp = m_RollSpeed > 0.0f ? SlerpDirection(m_RollUp, targetUp, dt * m_RollSpeed)
                                : eng::Vector3::Up();
  rig.SetRotation(
      eng::Quaternion::Lerp(rig.rotation(), look, m_TurnSpeed * m_CurrentTurnAmount * dt));
}

}  // namespace aero
