#include "engine/ui/ui_mask.h"

#include <algorithm>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/scene_object.h"
#include "engine/ui/ui_rect.h"

namespace eng {

RectF Intersect(const RectF& a, const RectF& b) {
  const float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
  const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

namespace {

// The object's first mask component, as Get<UiMask>() finds it. Whether a
// dynamic type is a mask is found once per type: every drawn graphic asks
// this of each of its ancestors, and a failing cast costs a walk of the
// type's bases.
const UiMask* MaskOf(const SceneObject& o) {
  thread_local std::unordered_map<const std::type_info*, bool> masks;
  for (const auto& component : o.components()) {
    const std::type_info* type = &typeid(*component);
    auto it = masks.find(type);
    if (it == masks.end()) {
      it = masks.emplace(type, dynamic_cast<const UiMask*>(component.get()) != nullptr).first;
    }
    if (it->second) return dynamic_cast<const UiMask*>(component.get());
  }
  return nullptr;
}

}  // namespace

std::optional<RectF> UiMask::ClipOf(const SceneObject& object) {
  std::optional<RectF> clip;
  for (const SceneObject* o = &object; o; o = o->parent()) {
    const UiMask* mask = MaskOf(*o);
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
  return !clip || (clip->width > 0 && clip->height > 0 && clip->Contains(screenPoint));
}

}  // namespace eng
