#pragma once
// Placement of a scene object: local position, rotation and scale relative to
// its parent; world values are derived by walking the parents. For objects on
// the UI canvas the world position is in screen pixels (origin bottom left, y up).
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace eng {

class SceneObject;

enum class Space { Self, World };

// Told by the transform it watches of every write to its local position, of
// every change of its parent, and of its end: an index of places (PlaceGrid)
// reads a place again only after one of these. A transform has at most one.
class PlaceWatch {
 public:
  virtual void PlaceChanged() = 0;
  virtual void PlaceGone() = 0;

 protected:
  ~PlaceWatch() = default;
};

// An object's world position, rotation and scale, as position(), rotation()
// and worldScale() give them.
struct WorldPlacement {
  Vector3 position;
  Quaternion rotation = Quaternion::Identity();
  Vector3 scale = Vector3::One();
};

class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;
  ~Transform() {
    if (watch_) watch_->PlaceGone();
  }

  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    NotePlace();
  }
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion q) { localRotation_ = q; }
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s) { localScale_ = s; }
  // Degrees, each in [0, 360).
  Vector3 localEuler() const { return localRotation_.ToEuler(); }
  void SetLocalEuler(Vector3 e) { localRotation_ = Quaternion::Euler(e); }

  Vector3 position() const;
  void SetPosition(Vector3 world);
  Quaternion rotation() const;
  void SetRotation(Quaternion world);
  Vector3 euler() const { return rotation().ToEuler(); }
  float eulerY() const { return rotation().ToEulerY(); }
  void SetEuler(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  // Product of the scales up the parent chain (exact without rotated, non-uniform parents).
  Vector3 worldScale() const;
  // The three world values in one walk up the parents (the same values, for
  // the price of one).
  WorldPlacement world() const;
  // world() and Translate(delta, Space::World) of a transform whose parent is
  // placed at `up` (the parent's world()), to the bit: the children of one
  // parent need its placement once.
  WorldPlacement WorldUnder(const WorldPlacement& up) const;
  void TranslateUnder(const WorldPlacement& up, Vector3 delta);

  Vector3 forward() const { return rotation() * Vector3::Forward(); }
  Vector3 right() const { return rotation() * Vector3::Right(); }
  Vector3 up() const { return rotation() * Vector3::Up(); }

  Vector3 PointToWorld(Vector3 local) const;
  Vector3 PointToLocal(Vector3 world) const;
  Vector3 DirectionToWorld(Vector3 local) const { return rotation() * local; }
  Vector3 DirectionToLocal(Vector3 world) const { return Quaternion::Inverse(rotation()) * world; }

  // Turns the forward axis towards `target` (world point), up as close to `up` as possible.
  void LookAt(Vector3 target, Vector3 up = Vector3::Up());
  // Rotates by Euler angles (degrees) about the object's own axes or the world's.
  void Rotate(Vector3 euler, Space space = Space::Self);
  void Rotate(Vector3 axis, float degrees, Space space = Space::Self);
  void Translate(Vector3 delta, Space space = Space::Self);

  SceneObject& object() const { return *owner_; }

 private:
  // The watch told of this transform's moves (null: none); set by the grid
  // that watches it.
  PlaceWatch* placeWatch() const { return watch_; }
  void SetPlaceWatch(PlaceWatch* watch) { watch_ = watch; }
  friend class PlaceGrid;
  void NotePlace() {
    if (watch_) watch_->PlaceChanged();
  }
  void RotateBy(Quaternion delta, Space space);
  friend class SceneObject;
  const Transform* ParentTransform() const;
  SceneObject* owner_;
  PlaceWatch* watch_ = nullptr;
  Vector3 localPosition_;
  Quaternion localRotation_ = Quaternion::Identity();
  Vector3 localScale_ = Vector3::One();
};

}  // namespace eng
