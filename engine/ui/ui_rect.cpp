#include "engine/ui/ui_rect.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace eng {

UiRect* RectOf(const SceneObject& object) {
  return object.Get<UiRect>();
}

void UiRect::SetSize(Vector2 size) {
  if (size == size_) return;
  size_ = size;
  ++version_;
  if (attached() && object().parent()) object().parent()->MarkChildrenChanged();
}

void UiRect::SetPivot(Vector2 pivot) {
  if (pivot == pivot_) return;
  pivot_ = pivot;
  ++version_;
  if (attached() && object().parent()) object().parent()->MarkChildrenChanged();
}

RectF UiRect::localRect() const {
  return {-pivot_.x * size_.x, -pivot_.y * size_.y, size_.x, size_.y};
}

Vector2 UiRect::ParentAnchorPoint() const {
  const SceneObject* parent = object().parent();
  const UiRect* parentRect = parent ? RectOf(*parent) : nullptr;
  if (!parentRect) return Vector2::Zero();
  const RectF r = parentRect->localRect();
  return {r.x + anchor_.x * r.width, r.y + anchor_.y * r.height};
}

Vector2 UiRect::anchorOffset() const {
  const Vector3 local = transform().localPosition();
  return Vector2{local.x, local.y} - ParentAnchorPoint();
}

void UiRect::SetAnchoredPosition(Vector2 position) {
  const Vector2 p = ParentAnchorPoint() + position;
  const Vector3 local = transform().localPosition();
  transform().SetLocalPosition({p.x, p.y, local.z});
}

Vector2 UiRect::ScreenToLocal(Vector2 screenPoint) const {
  const Vector3 local = transform().PointToLocal({screenPoint.x, screenPoint.y, 0});
  return {local.x, local.y};
}

Vector2 UiRect::LocalToScreen(Vector2 localPoint) const {
  const Vector3 world = transform().PointToWorld({localPoint.x, localPoint.y, 0});
  return {world.x, world.y};
}

bool UiRect::Contains(Vector2 screenPoint) const {
  // A rect squashed to nothing by a zero scale holds no point.
  const Vector3 scale = transform().worldScale();
  if (scale.x == 0.0f || scale.y == 0.0f) return false;
  return localRect().Contains(ScreenToLocal(screenPoint));
}

RectF UiRect::screenRect() const {
  const RectF r = localRect();
  const Vector2 corners[] = {LocalToScreen(r.min()), LocalToScreen({r.xMax(), r.y}),
                             LocalToScreen(r.max()), LocalToScreen({r.x, r.yMax()})};
  Vector2 lo = corners[0], hi = corners[0];
  for (const Vector2& c : corners) {
    lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
    hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Vector2 UiRect::screenCenter() const {
  return LocalToScreen(localRect().center());
}

}  // namespace eng
