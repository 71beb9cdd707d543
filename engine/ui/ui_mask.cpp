/*
 * Clips by intersecting the screen rects of the enabled masks from an object up to the root, its
 * own mask included; without such a mask there is no clip.
 */
#include "engine/ui/ui_mask.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/ui/ui_rect.h"

namespace eng {

RectF Intersect(const RectF& a, const RectF& b) {
  const float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
  const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  // Rects that do not meet, such as x 0 to 10 and 20 to 30, give width 0 instead of -10.
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

std::optional<RectF> UiMask::ClipOf(const SceneObject& object) {
  std::optional<RectF> clip;
  for (const SceneObject* o = &object; o; o = o->parent()) {
    const UiMask* mask = o->Get<UiMask>();
    if (!mask || !mask->enabledInTree() || mask->destroyRequested()) continue;
    const UiRect* rect = RectOf(*o);
    if (!rect) continue;
    const RectF bounds = rect->screenRect();
    clip = clip ? Intersect(*clip, bounds) : bounds;
  }
  return clip;
}

bool UiMask::Passes(const SceneObject& object, Vector2 screenPoint) {
  const std::optional<RectF> clip = ClipOf(object);
  // An empty clip is refused before Contains is asked, so a point on its edge does not pass.
  return !clip || (clip->width > 0 && clip->height > 0 && clip->Contains(screenPoint));
}

}  // namespace eng
