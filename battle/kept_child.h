#pragma once
// A child found by its name (the first child of that name, as
// SceneObject::Find gives) and kept for the next look-ups under the same
// parent: it is found again only when the parent's children changed (one
// added, removed, moved, renamed, switched on or off, marked for destruction,
// given a component) or the parent is another object. A look-up that found
// nothing is kept the same way. Main thread only.
#include <cstdint>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace aero {

class KeptChild {
 public:
  explicit KeptChild(const char* name) : name_(name) {}

  eng::SceneObject* In(const eng::SceneObject& parent) {
    if (parent.id() != parent_ || parent.childrenStamp() != stamp_) {
      child_ = parent.Find(name_);
      parent_ = parent.id();
      stamp_ = parent.childrenStamp();
    }
    return child_.get();
  }

 private:
  const char* name_;
  eng::ObjectId parent_;
  std::uint64_t stamp_ = 0;
  eng::Ref<eng::SceneObject> child_;
};

}  // namespace aero
