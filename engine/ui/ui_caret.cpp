/*
 * Draws the caret as one quad, marking the geometry dirty only when its place or height changes.
 */
#include "engine/ui/ui_caret.h"

namespace eng {

void UiCaret::Place(Vector2 bottom, float height) {
  if (bottom == bottom_ && height == height_) return;
  bottom_ = bottom;
  height_ = height;
  MarkGeometryDirty();
}

void UiCaret::BuildGeometry(UiMesh& mesh) {
  // The initial height of zero draws nothing.
  if (height_ <= 0) return;
  mesh.AddQuad(bottom_, {bottom_.x + kWidth, bottom_.y + height_}, color().ToBytes(), {0, 0},
               {1, 1});
}

}  // namespace eng
