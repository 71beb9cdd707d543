#pragma once
// A mask: its rect clips the drawing and the pointer hits of its object and
// everything below it to its bounds on the screen, so a list shows only the
// rows inside its frame and a press outside the frame reaches none of them.
// Rectangular: a rotated mask clips to the screen rect around it. Masks
// inside masks clip to their overlap. Only an enabled mask on an object
// active in the tree clips; the mask draws nothing itself.
#include <optional>

#include "engine/core/behaviour.h"
#include "engine/math/vector2.h"
#include "engine/ui/rect_f.h"

namespace eng {

class SceneObject;

class UiMask : public CopyableComponent<UiMask, Behaviour> {
 public:
  const char* TypeName() const override { return "Mask"; }

  // The screen rect that the object's drawing and hits are clipped to (the
  // overlap of every mask on it and above it, possibly empty), or nullopt
  // when no mask clips it.
  static std::optional<RectF> ClipOf(const SceneObject& object);
  // True when no mask clips the screen point away from the object.
  static bool Passes(const SceneObject& object, Vector2 screenPoint);
};

// The overlap of two rects; zero size when they do not meet.
RectF Intersect(const RectF& a, const RectF& b);

}  // namespace eng
