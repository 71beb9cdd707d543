/*
 * Keeps one cached mesh per graphic and rebuilds it on request only when it was marked dirty or
 * its rect changed; hit testing uses the rect and the masks above it, not the mesh.
 */
#include "engine/ui/ui_graphic.h"

#include "engine/core/scene_object.h"
#include "engine/ui/ui_mask.h"
#include "engine/ui/ui_rect.h"

namespace eng {

// The mesh and its build record are left out, so a copy starts dirty and builds for its own rect.
UiGraphic::UiGraphic(const UiGraphic& other)
    : Behaviour(other),
      color_(other.color_),
      tint_(other.tint_),
      catchesPointer_(other.catchesPointer_) {}

void UiGraphic::SetTint(Color tint) {
  if (tint == tint_) return;
  tint_ = tint;
  dirty_ = true;
}

void UiGraphic::SetColor(Color color) {
  if (color == color_) return;
  color_ = color;
  dirty_ = true;
}

UiRect* UiGraphic::rect() const {
  return RectOf(object());
}

bool UiGraphic::visible() const {
  return enabledInTree() && !destroyRequested();
}

bool UiGraphic::HitBy(Vector2 screenPoint) const {
  if (!catchesPointer_ || !visible()) return false;
  const UiRect* r = rect();
  return r && r->Contains(screenPoint) && UiMask::Passes(object(), screenPoint);
}

const UiMesh& UiGraphic::mesh() {
  const UiRect* r = rect();
  const unsigned version = r ? r->version() : 0;
  if (dirty_ || r != builtFor_ || version != builtVersion_) {
    mesh_.Clear();
    BuildGeometry(mesh_);
    // Applied after BuildGeometry, so overrides get the tint without handling it.
    if (tint_ != Color::White()) mesh_.Tint(tint_);
    dirty_ = false;
    builtFor_ = r;
    builtVersion_ = version;
  }
  return mesh_;
}

void UiGraphic::BuildGeometry(UiMesh& mesh) {
  const UiRect* r = rect();
  if (!r) return;
  const RectF local = r->localRect();
  mesh.AddQuad(local.min(), local.max(), color_.ToBytes(), {0, 0}, {1, 1});
}

}  // namespace eng
