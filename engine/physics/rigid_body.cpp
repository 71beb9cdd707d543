/*
 * Keeps each body in the live set for as long as it exists, and holds at most one pending world
 * rotation between fixed steps. The target is stored with the local rotation seen at that moment.
 * TurnBy and ApplyMoveRotation both compare against it to tell whether the transform was turned
 * directly since.
 */
#include "engine/physics/rigid_body.h"

#include "engine/core/live_set.h"
#include "engine/core/scene_object.h"

namespace eng {

RigidBody::RigidBody() {
  detail::LiveSet<RigidBody>::Instance().Add(this, liveSlot_);
}

// A copy starts without the original's pending rotation target.
RigidBody::RigidBody(const RigidBody& other)
    : CopyableComponent<RigidBody>(other),
      velocity_(other.velocity_),
      kinematic_(other.kinematic_) {
  detail::LiveSet<RigidBody>::Instance().Add(this, liveSlot_);
}

RigidBody::~RigidBody() {
  detail::LiveSet<RigidBody>::Remove(liveSlot_);
}

void RigidBody::SetMoveRotation(Quaternion rotation) {
  moveRotation_ = rotation;
  hasMoveRotation_ = true;
  // Local rather than world, so a parent that turns meanwhile does not count as a direct set and
  // drop the target.
  targetSetOn_ = transform().localRotation();
}

void RigidBody::TurnBy(Quaternion turn) {
  const bool pending = hasMoveRotation_ && !RotationSetSinceTarget();
  // Two turns of 10 degrees about one axis before a step leave a target 20 degrees on, since the
  // second builds on the first and not on the still unturned transform.
  SetMoveRotation((pending ? moveRotation_ : transform().rotation()) * turn);
}

bool RigidBody::RotationSetSinceTarget() const {
  return transform().localRotation() != targetSetOn_;
}

void RigidBody::ApplyMoveRotation() {
  if (!hasMoveRotation_) return;
  // Cleared before the check, so a target that loses to a direct set does not linger into the next
  // step.
  hasMoveRotation_ = false;
  if (RotationSetSinceTarget()) return;
  transform().SetRotation(moveRotation_);
}

}  // namespace eng
