#include "engine/ui/ui_slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"

namespace eng {

float UiSlider::Clamped(float v) const {
  const float lo = std::min(min_, max_), hi = std::max(min_, max_);
  if (std::isnan(v)) v = lo;
  v = std::clamp(v, lo, hi);
  if (wholeNumbers_) {
    // A range without a whole number in it keeps the rounded value at its nearer end.
    const float wholeLo = std::ceil(lo), wholeHi = std::floor(hi);
    v = wholeLo <= wholeHi ? std::clamp(std::round(v), wholeLo, wholeHi)
                           : std::clamp(std::round(v), lo, hi);
  }
  return v;
}

void UiSlider::SetValue(float v) {
  v = Clamped(v);
  if (v == value_) return;
  value_ = v;
  if (attached()) ShowValue();
  changed_.Notify("Slider", v);
}

void UiSlider::SetMinValue(float min) {
  min_ = min;
  SetValue(value_);
}

void UiSlider::SetMaxValue(float max) {
  max_ = max;
  SetValue(value_);
}

void UiSlider::SetWholeNumbers(bool on) {
  wholeNumbers_ = on;
  SetValue(value_);
}

float UiSlider::normalizedValue() const {
  if (max_ == min_) return 0;
  return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

void UiSlider::Follow(const PointerEvent& event) {
  if (!IsInteractive()) return;
  const UiRect* r = RectOf(object());
  if (!r || r->width() <= 0) return;
  const RectF local = r->localRect();
  const float t =
      std::clamp((r->ScreenToLocal(event.position).x - local.x) / local.width, 0.0f, 1.0f);
  SetValue(min_ + t * (max_ - min_));
}

void UiSlider::ShowValue() {
  const float t = normalizedValue();
  if (!handle_.empty()) {
    SceneObject* handle = object().Find(handle_);
    const UiRect* area = handle && handle->parent() ? RectOf(*handle->parent()) : nullptr;
    if (area) {
      const RectF r = area->localRect();
      Vector3 p = handle->transform().localPosition();
      p.x = r.x + t * r.width;
      handle->transform().SetLocalPosition(p);
    }
  }
  if (!fill_.empty()) {
    SceneObject* fill = object().Find(fill_);
    if (UiImage* image = fill ? fill->Get<UiImage>() : nullptr) image->SetFillFraction(t);
  }
}

}  // namespace eng
