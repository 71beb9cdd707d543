#pragma once
// A box collider: a box in its object's local space (centre and size, scaled
// by the object's world scale and turned with it). It belongs to the nearest
// rigid body up its tree (its own object included), or stands static when
// there is none. Disabled colliders and colliders of inactive objects never
// collide. Template type "BoxCollider":
//   { "type": "BoxCollider", "enabled": true, "center": [x, y, z], "size": [x, y, z] }
#include <cstdint>

#include "engine/core/block_pool.h"
#include "engine/core/component.h"
#include "engine/core/live_set.h"
#include "engine/math/vector3.h"

namespace eng {

class RigidBody;
namespace detail {
struct ColliderStep;
}

// On a cache line of its own: what the physics step reads of it is its first line.
class alignas(64) BoxCollider : public CopyableComponent<BoxCollider> {
 public:
  BoxCollider();
  BoxCollider(const BoxCollider& other);
  ~BoxCollider() override;
  AEROLARK_POOLED_STORAGE(BoxCollider)

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  // Local units.
  Vector3 center() const { return center_; }
  void SetCenter(Vector3 center) { center_ = center; }
  // Full edge lengths in local units (a negative length counts as its size).
  Vector3 size() const { return size_; }
  void SetSize(Vector3 size) { size_ = size; }

  const char* TypeName() const override { return "BoxCollider"; }

 private:
  bool enabled_ = true;
  Vector3 center_;
  Vector3 size_ = Vector3::One();
  // The body found on the collider's own object, kept with the stamp of that
  // object's component list it was found under (the physics step's own
  // record; a copy starts without it).
  std::uint32_t bodyStamp_ = 0;
  const RigidBody* body_ = nullptr;
  friend struct detail::ColliderStep;
  detail::LiveSlot liveSlot_;  // its place in the live set
  friend class detail::LiveSet<BoxCollider>;
};

}  // namespace eng
