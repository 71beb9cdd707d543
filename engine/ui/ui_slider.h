#pragma once
// A horizontal slider: a value kept within [minValue, maxValue] (rounded to
// whole numbers when asked). Every change, from the pointer or from code,
// runs the value-changed listeners at once with the new value; a value that
// clamps to the current one runs nothing. While interactive, a press or a
// drag on the slider's rect sets the value from the pointer's x (left end =
// minimum). Optional children by path follow the value: the handle is moved
// along its parent's rect, the fill image's fill amount is the value's share.
#include <functional>
#include <string>

#include "engine/ui/listeners.h"
#include "engine/ui/ui_selectable.h"

namespace eng {

// A drag handler itself, so a drag on it moves the value even inside a scroll area.
class UiSlider : public CopyableComponent<UiSlider, UiSelectable>, public DragHandler {
 public:
  const char* TypeName() const override { return "Slider"; }

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  float value() const { return value_; }
  bool wholeNumbers() const { return wholeNumbers_; }
  // The value again, clamped into the new range.
  void SetMinValue(float min);
  void SetMaxValue(float max);
  void SetWholeNumbers(bool on);
  // Clamped to the range; a value that is not a number counts as the minimum.
  void SetValue(float value);
  // The value's place in the range, 0 to 1 (0 for an empty range).
  float normalizedValue() const;

  void AddValueChangedListener(std::function<void(float)> listener) {
    changed_.Add(std::move(listener));
  }
  void RemoveAllValueChangedListeners() { changed_.Clear(); }

  void SetHandle(std::string childPath) { handle_ = std::move(childPath); }
  void SetFill(std::string childPath) { fill_ = std::move(childPath); }

  void OnCreate() override {
    UiSelectable::OnCreate();
    ShowValue();
  }
  void OnPointerDown(const PointerEvent& event) override { Follow(event); }
  void OnPointerDrag(const PointerEvent& event) override { Follow(event); }

 private:
  float Clamped(float value) const;
  void Follow(const PointerEvent& event);
  void ShowValue();
  float min_ = 0;
  float max_ = 1;
  float value_ = 0;
  bool wholeNumbers_ = false;
  std::string handle_;
  std::string fill_;
  Listeners<float> changed_;
};

}  // namespace eng
