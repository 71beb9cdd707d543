#pragma once
// What a behaviour learns when its object's collider starts touching another.
#include <string>

#include "engine/core/object.h"

namespace eng {

class SceneObject;

struct Collision {
  Ref<SceneObject> other;  // the other object (does not own it)
  std::string otherTag;
  std::string otherName;
};

}  // namespace eng
