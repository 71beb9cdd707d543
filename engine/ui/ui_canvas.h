#pragma once
// The screen-space canvas: the root of everything the UI draws and the
// pointer hits. Its rect covers the screen (App::ScreenWidth x ScreenHeight,
// pivot at the centre, placed at the screen's centre), so the world position
// of any UI object below it is in screen pixels, origin bottom left, y up.
// The canvas keeps itself in step with the screen size when it is created and
// at every frame's input step (UiEvents). Drawing order is the tree's order:
// a parent before its children, earlier siblings before later ones; the last
// drawn is on top.
#include <vector>

#include "engine/core/behaviour.h"

namespace eng {

class Scene;
class UiGraphic;

class UiCanvas : public CopyableComponent<UiCanvas, Behaviour> {
 public:
  UiCanvas();
  UiCanvas(const UiCanvas& other);
  ~UiCanvas() override;

  const char* TypeName() const override { return "Canvas"; }
  void OnCreate() override { Sync(); }

  // Sizes and places the canvas object to cover the screen (adds its rect
  // when it has none).
  void Sync();
  // Every visible graphic below the canvas in drawing order. A canvas nested
  // inside stands for itself: its graphics are not included.
  void CollectGraphics(std::vector<UiGraphic*>& out) const;

  // The canvases of the scene that are active in the tree, in tree order.
  // Every canvas is listed while it exists, so this never walks the scene.
  static std::vector<UiCanvas*> All(const Scene& scene);
};

}  // namespace eng
