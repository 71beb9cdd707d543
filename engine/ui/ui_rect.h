#pragma once
// The rectangle of a UI object: size, pivot and anchor. The object's
// Transform stays the one source of its placement: its world position is the
// pivot's point on the screen (pixels, origin bottom left, y up), and its local
// position is the pivot's offset from the parent's pivot. The anchor only
// gives a second way to read and write that offset: the anchored position is
// the local position measured from the anchor point of the parent's rect
// instead of the parent's pivot. Moving or resizing a parent later does not
// move its children. A parent without a rect counts as a zero-size rect at
// its origin, so there the anchored position equals the local position.
//
// Rotation and scale of the object and its parents apply to the rect, so hit
// tests and screen-to-local conversions go through the Transform.
#include "engine/core/component.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/ui/rect_f.h"

namespace eng {

class UiRect : public CopyableComponent<UiRect> {
 public:
  const char* TypeName() const override { return "Rect"; }

  // Width and height in the object's local units (pixels at scale 1).
  Vector2 size() const { return size_; }
  float width() const { return size_.x; }
  float height() const { return size_.y; }
  void SetSize(Vector2 size);
  // Changes one side and keeps the other.
  void SetWidth(float width) { SetSize({width, size_.y}); }
  void SetHeight(float height) { SetSize({size_.x, height}); }

  // The point of the rect that sits at the object's position, as fractions of
  // the size: (0, 0) lower left, (0.5, 0.5) centre (the default), (1, 1) upper right.
  Vector2 pivot() const { return pivot_; }
  void SetPivot(Vector2 pivot);

  // A point of the parent's rect as fractions of its size, the reference of
  // the anchored position; (0.5, 0.5) by default.
  Vector2 anchor() const { return anchor_; }
  void SetAnchor(Vector2 anchor) { anchor_ = anchor; }
  Vector2 anchorOffset() const;
  // Moves the object (its local x and y; z is kept).
  void SetAnchoredPosition(Vector2 position);

  // The rect in the object's local space: the pivot is the origin.
  RectF localRect() const;
  // The smallest screen-space rectangle holding the rect (pixels).
  RectF screenRect() const;
  // The centre of the rect on the screen (pixels).
  Vector2 screenCenter() const;

  // A screen point (pixels) in the object's local space, the space of
  // localRect(). The canvas is screen space, so no camera is involved.
  Vector2 ScreenToLocal(Vector2 screenPoint) const;
  Vector2 LocalToScreen(Vector2 localPoint) const;
  // True when the screen point lies inside the rect, edges included.
  bool Contains(Vector2 screenPoint) const;

  // Bumped on every change of size or pivot, so cached layouts know to rebuild.
  unsigned version() const { return version_; }

 private:
  Vector2 ParentAnchorPoint() const;
  Vector2 size_{100, 100};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 anchor_{0.5f, 0.5f};
  unsigned version_ = 0;
};

// The rect of the object, or nullptr when it has none.
class SceneObject;
UiRect* RectOf(const SceneObject& object);

}  // namespace eng
