#pragma once
// A component found on an object (the first of its type, as
// SceneObject::Get gives) and kept for the next look-ups on the same object:
// it is looked up again only when the object's component list changed (one
// added or removed, its stamp) or the object is another one. A look-up that
// found nothing is kept the same way. Main thread only.
#include <cstdint>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace aero {

template <class T>
class KeptComponent {
 public:
  T* In(const eng::SceneObject& object) {
    if (object.id() != object_ || object.componentsStamp() != stamp_) {
      found_ = object.Get<T>();
      object_ = object.id();
      stamp_ = object.componentsStamp();
    }
    return found_;
  }

 private:
  eng::ObjectId object_;
  std::uint32_t stamp_ = 0;
  T* found_ = nullptr;  // in the list of `object_` while its stamp stands
};

}  // namespace aero
