#pragma once
// A scroll area: a content rect (by child path, "Mask/Content" by default)
// that the player moves inside a viewport rect (by child path, "Mask" by
// default; empty: the area's own rect) by dragging anywhere on the area and,
// in the window, by the mouse wheel (wheelStep pixels a notch). Only the
// enabled axes move (vertical by default). The content stays within bounds:
// a content taller (wider) than the viewport moves only until its far edge
// meets the viewport's, a shorter one sits at the viewport's top (left) edge.
//
// At the end of every frame it lays out its content's layout group first
// (ui_layout_group.h) and then brings the content back within bounds, so
// rows added or removed during the frame are scrolled correctly. Put a mask
// (ui_mask.h) on the viewport so rows outside it are neither drawn nor hit.
#include <string>

#include "engine/core/behaviour.h"
#include "engine/math/vector2.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/rect_f.h"

namespace eng {

class SceneObject;

class UiScrollArea : public CopyableComponent<UiScrollArea, Behaviour>,
                     public DragHandler,
                     public WheelHandler {
 public:
  const char* TypeName() const override { return "ScrollArea"; }

  const std::string& contentPath() const { return content_; }
  void SetContentPath(std::string childPath) { content_ = std::move(childPath); }
  const std::string& viewportPath() const { return viewport_; }
  void SetViewportPath(std::string childPath) { viewport_ = std::move(childPath); }
  bool horizontal() const { return horizontal_; }
  void SetHorizontal(bool on) { horizontal_ = on; }
  bool vertical() const { return vertical_; }
  void SetVertical(bool on) { vertical_ = on; }
  float wheelStep() const { return wheelStep_; }
  void SetWheelStep(float pixels) { wheelStep_ = pixels; }

  SceneObject* content() const;
  SceneObject* viewport() const;

  // Moves the content by a screen offset along the enabled axes, then keeps
  // it within bounds.
  void ScrollBy(Vector2 delta);
  // Shows the content's top-left corner.
  void ScrollToStart();
  // Brings the content back within bounds (after a layout or a resize).
  void Clamp();

  void OnDrag(const PointerEvent& event) override;
  void OnWheel(Vector2 notches) override;
  void OnLateFrame() override;

 private:
  void Shift(Vector2 delta);
  // The content's and the viewport's screen rects; false when either is missing.
  bool ScreenRects(RectF& content, RectF& view) const;
  std::string content_ = "Mask/Content";
  std::string viewport_ = "Mask";
  bool horizontal_ = false;
  bool vertical_ = true;
  float wheelStep_ = 40;
};

}  // namespace eng
