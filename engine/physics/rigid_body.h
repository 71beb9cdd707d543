#pragma once
// A rigid body: makes its object (and the box colliders below it that have no
// nearer body) a moving side of collisions. Position and rotation are the
// object's transform. No gravity, no drag and no collision response: a
// non-kinematic body moves by velocity x fixed step at each fixed step; a
// kinematic one moves only when the game moves its transform. Template type
// "RigidBody": { "type": "RigidBody", "kinematic": false, "velocity": [x, y, z] }.
#include "engine/core/block_pool.h"
#include "engine/core/component.h"
#include "engine/core/live_set.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace eng {

namespace detail {
struct BodyStep;
}

// On a cache line of its own: what the physics step reads of it is its first line.
class alignas(64) RigidBody : public CopyableComponent<RigidBody> {
 public:
  RigidBody();
  RigidBody(const RigidBody& other);
  ~RigidBody() override;
  AEROLARK_POOLED_STORAGE(RigidBody)

  // World units per second.
  Vector3 velocity() const { return velocity_; }
  void SetVelocity(Vector3 velocity) { velocity_ = velocity; }
  bool kinematic() const { return kinematic_; }
  void SetKinematic(bool kinematic) { kinematic_ = kinematic; }

  // A world rotation the body takes at the next fixed step (before it moves);
  // a later call before that step replaces the target.
  void SetMoveRotation(Quaternion rotation);
  // Adds a turn in the body's own axes to the target of the next fixed step:
  // onto the pending target when there is one, else onto the current
  // rotation. Turns of several frames between two fixed steps thus add up, so
  // a turn rate does not depend on the frame rate.
  void TurnBy(Quaternion turn);
  bool hasMoveRotation() const { return hasMoveRotation_; }
  // Drops the pending target (a snap of the object's placement).
  void ClearMoveRotation() { hasMoveRotation_ = false; }
  // Turns the object to the pending target and clears it (the physics step
  // calls this; without a target it does nothing). A rotation set directly
  // on the transform after the target was set wins: the target is dropped.
  void ApplyMoveRotation();

  const char* TypeName() const override { return "RigidBody"; }

 private:
  // What the physics step reads of a body without a pending target comes first.
  Vector3 velocity_;
  bool kinematic_ = false;
  bool hasMoveRotation_ = false;
  // How far the current physics step moved the body (zero when kinematic);
  // written and read by that step only.
  Vector3 stepMove_;
  friend struct detail::BodyStep;
  detail::LiveSlot liveSlot_;  // its place in the live set
  friend class detail::LiveSet<RigidBody>;
  Quaternion moveRotation_;  // the pending target, when hasMoveRotation_
  // The object's local rotation when the target was last set: a different
  // one at the step means the rotation was set directly since.
  Quaternion targetSetOn_;
  bool RotationSetSinceTarget() const;
};

}  // namespace eng
