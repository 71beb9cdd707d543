#include "engine/ui/ui_scroll_area.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/ui/ui_layout_group.h"
#include "engine/ui/ui_rect.h"

namespace eng {
namespace {

// How far the content must move along one axis to lie within bounds: a
// longer content covers the view, a shorter one sits at the leading edge
// (`leadingIsMax`: the top edge, whose coordinate is the larger).
float Correction(float contentMin, float contentMax, float viewMin, float viewMax,
                 bool leadingIsMax) {
  if (contentMax - contentMin <= viewMax - viewMin) {
    return leadingIsMax ? viewMax - contentMax : viewMin - contentMin;
  }
  if (contentMax < viewMax) return viewMax - contentMax;
  if (contentMin > viewMin) return viewMin - contentMin;
  return 0;
}

}  // namespace

SceneObject* UiScrollArea::content() const {
  return content_.empty() ? nullptr : object().Find(content_);
}

SceneObject* UiScrollArea::viewport() const {
  return viewport_.empty() ? &object() : object().Find(viewport_);
}

bool UiScrollArea::ScreenRects(RectF& content, RectF& view) const {
  SceneObject* c = this->content();
  SceneObject* v = viewport();
  const UiRect* cr = c ? RectOf(*c) : nullptr;
  const UiRect* vr = v ? RectOf(*v) : nullptr;
  if (!cr || !vr) return false;
  content = cr->screenRect();
  view = vr->screenRect();
  return true;
}

void UiScrollArea::Shift(Vector2 delta) {
  SceneObject* c = content();
  if (!c || (delta.x == 0 && delta.y == 0)) return;
  c->transform().SetPosition(c->transform().position() + Vector3{delta.x, delta.y, 0});
}

void UiScrollArea::ScrollBy(Vector2 delta) {
  if (!std::isfinite(delta.x) || !std::isfinite(delta.y)) return;
  Shift({horizontal_ ? delta.x : 0, vertical_ ? delta.y : 0});
  Clamp();
}

void UiScrollArea::ScrollToStart() {
  RectF content, view;
  if (!ScreenRects(content, view)) return;
  Shift({horizontal_ ? view.xMin() - content.xMin() : 0,
         vertical_ ? view.yMax() - content.yMax() : 0});
  Clamp();
}

void UiScrollArea::Clamp() {
  RectF content, view;
  if (!ScreenRects(content, view)) return;
  Vector2 fix;
  if (horizontal_) {
    fix.x = Correction(content.xMin(), content.xMax(), view.xMin(), view.xMax(), false);
  }
  if (vertical_) fix.y = Correction(content.yMin(), content.yMax(), view.yMin(), view.yMax(), true);
  Shift(fix);
}

void UiScrollArea::OnDrag(const PointerEvent& event) {
  ScrollBy(event.delta);
}

void UiScrollArea::OnWheel(Vector2 notches) {
  // The wheel turned away from the player shows what lies above, turned right what lies right.
  ScrollBy({-notches.x * wheelStep_, -notches.y * wheelStep_});
}

void UiScrollArea::OnLateFrame() {
  if (SceneObject* c = content()) {
    if (UiLayoutGroup* group = c->Get<UiLayoutGroup>(); group && group->enabledInTree()) {
      group->LayOutIfChanged();
    }
  }
  Clamp();
}

}  // namespace eng
