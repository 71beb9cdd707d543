/*
 * Derives world placement from local values by recursing up the parents, and converts world values
 * back to local ones when they are set. Only local values are stored, so moving a parent carries
 * its children along with no update to them. Each write to the local position here is followed by
 * NotePlace, while rotation writes do not notify the watch.
 */
#include "engine/core/transform.h"

#include "engine/core/local_space.h"
#include "engine/core/scene_object.h"

namespace eng {

const Transform* Transform::ParentTransform() const {
  SceneObject* parent = owner_->parent();
  return parent ? &parent->transform() : nullptr;
}

namespace {

// A point in the space of an object placed at `p`, in world space.
Vector3 ToWorld(const WorldPlacement& p, Vector3 local) {
  // Scale, then rotation, then offset: local x 3 under an unrotated parent at x 10 with scale 2
  // lands at 16.
  return p.position + p.rotation * Vector3::Scale(p.scale, local);
}

Vector3 ToLocal(const WorldPlacement& p, Vector3 world) {
  return LocalSpace(p).PointToLocal(world);
}

}  // namespace

WorldPlacement Transform::world() const {
  const Transform* parent = ParentTransform();
  if (!parent) return {localPosition_, localRotation_, localScale_};
  return WorldUnder(parent->world());
}

WorldPlacement Transform::WorldUnder(const WorldPlacement& up) const {
  return {ToWorld(up, localPosition_), up.rotation * localRotation_,
          Vector3::Scale(up.scale, localScale_)};
}

void Transform::TranslateUnder(const WorldPlacement& up, Vector3 delta) {
  // The delta is added in world space and the sum converted back, so the parent's scale and
  // rotation do not alter the distance moved.
  localPosition_ = ToLocal(up, ToWorld(up, localPosition_) + delta);
  NotePlace();
}

Vector3 Transform::position() const {
  const Transform* parent = ParentTransform();
  return parent ? ToWorld(parent->world(), localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 world) {
  const Transform* parent = ParentTransform();
  localPosition_ = parent ? ToLocal(parent->world(), world) : world;
  NotePlace();
}

Quaternion Transform::rotation() const {
  const Transform* parent = ParentTransform();
  return parent ? parent->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(Quaternion world) {
  const Transform* parent = ParentTransform();
  // Removes the parent's turn from the left: a world turn of 120 degrees about Y under a parent at
  // 90 stores 30. Normalizing keeps rounding from building up; a root stores the value as given.
  localRotation_ = parent ? (Quaternion::Inverse(parent->rotation()) * world).Normalized() : world;
}

Vector3 Transform::worldScale() const {
  const Transform* parent = ParentTransform();
  return parent ? Vector3::Scale(parent->worldScale(), localScale_) : localScale_;
}

Vector3 Transform::PointToWorld(Vector3 local) const {
  return ToWorld(world(), local);
}

Vector3 Transform::PointToLocal(Vector3 world) const {
  return LocalSpace(*this).PointToLocal(world);
}

void Transform::LookAt(Vector3 target, Vector3 up) {
  const Vector3 direction = target - position();
  // A target at the object's own position gives no direction, so the rotation is kept.
  if (direction.LengthSquared() == 0.0f) return;
  SetRotation(Quaternion::Facing(direction, up));
}

void Transform::Rotate(Vector3 euler, Space space) {
  RotateBy(Quaternion::Euler(euler), space);
}

void Transform::Rotate(Vector3 axis, float degrees, Space space) {
  RotateBy(Quaternion::AboutAxis(degrees, axis), space);
}

void Transform::RotateBy(Quaternion delta, Space space) {
  if (space == Space::Self) {
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    localRotation_ = (localRotation_ * delta).Normalized();
  } else {
    SetRotation((delta * rotation()).Normalized());
  }
}

void Transform::Translate(Vector3 delta, Space space) {
  const Transform* parent = ParentTransform();
  if (!parent) {
    // A root's local space is world space, so the delta needs no conversion; Self only turns it by
    // the object's rotation, without scaling it.
    localPosition_ = localPosition_ + (space == Space::Self ? localRotation_ * delta : delta);
    NotePlace();
    return;
  }
  // The parent's placement once for both ways.
  const WorldPlacement up = parent->world();
  TranslateUnder(up, space == Space::Self ? (up.rotation * localRotation_) * delta : delta);
}

}  // namespace eng
