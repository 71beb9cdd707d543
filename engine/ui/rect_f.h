#pragma once
// An axis-aligned rectangle of float coordinates (pixels): lower-left corner
// and size. Used for rects in a UI object's local space and in screen space.
#include "engine/math/vector2.h"

namespace eng {

struct RectF {
  float x = 0, y = 0;  // lower-left corner
  float width = 0, height = 0;

  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 min() const { return {x, y}; }
  Vector2 max() const { return {x + width, y + height}; }
  Vector2 size() const { return {width, height}; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Bounds included.
  bool Contains(Vector2 p) const { return p.x >= x && p.x <= xMax() && p.y >= y && p.y <= yMax(); }
  friend bool operator==(const RectF&, const RectF&) = default;
};

}  // namespace eng
