#pragma once
// A rigid body: makes its object (and the box colliders below it that have no
// nearer body) a moving side of collisions. Position and rotation are the
// object's transform. No gravity, no drag and no collision response: a
// non-kinematic body moves by velocity x fixed step at each fixed step; a
// kinematic one moves only when the game moves its transform. Template type
// "RigidBody": { "type": "RigidBody", "kinematic": false, "velocity": [x, y, z] }.
#include <optional>

#include "engine/core/component.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace eng {

class RigidBody : public CopyableComponent<RigidBody> {
 public:
  RigidBody();
  RigidBody(const RigidBody& other);

  // World units per second.
  Vector3 velocity() const { return velocity_; }
  void SetVelocity(Vector3 velocity) { velocity_ = velocity; }
  bool kinematic() const { return kinematic_; }
  void SetKinematic(bool kinematic) { kinematic_ = kinematic; }

  // A world rotation the body takes at the next fixed step (before it moves);
  // a later call before that step replaces the target.
  void SetMoveRotation(Quaternion rotation) { moveRotation_ = rotation; }
  bool hasMoveRotation() const { return moveRotation_.has_value(); }
  // Turns the object to the pending target and clears it (the physics step
  // calls this; without a target it does nothing).
  void ApplyMoveRotation();

  const char* TypeName() const override { return "RigidBody"; }

 private:
  Vector3 velocity_;
  bool kinematic_ = false;
  std::optional<Quaternion> moveRotation_;
};

}  // namespace eng
