/*
 * Keeps the live set in step with collider lifetimes: both constructors enter the instance, the
 * destructor takes it out.
 */
#include "engine/physics/box_collider.h"

#include "engine/core/live_set.h"

namespace eng {

BoxCollider::BoxCollider() {
  detail::LiveSet<BoxCollider>::Instance().Add(this, liveSlot_);
}

// body_ and bodyStamp_ are left at their defaults, since the copy may sit on another object.
BoxCollider::BoxCollider(const BoxCollider& other)
    : CopyableComponent<BoxCollider>(other),
      enabled_(other.enabled_),
      center_(other.center_),
      size_(other.size_) {
  detail::LiveSet<BoxCollider>::Instance().Add(this, liveSlot_);
}

BoxCollider::~BoxCollider() {
  // Nulls the entry without shifting others, so their stored indices stay valid.
  detail::LiveSet<BoxCollider>::Remove(liveSlot_);
}

}  // namespace eng
