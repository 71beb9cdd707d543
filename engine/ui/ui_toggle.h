#pragma once
// A toggle: on or off; a click while interactive flips it. Every change, from
// a click or from code, runs the value-changed listeners at once with the new
// value; setting the value it already has runs nothing. An optional child
// (the checkmark, by child path) is shown exactly while it is on.
#include <functional>
#include <string>

#include "engine/ui/listeners.h"
#include "engine/ui/ui_selectable.h"

namespace eng {

class UiToggle : public CopyableComponent<UiToggle, UiSelectable> {
 public:
  const char* TypeName() const override { return "Toggle"; }

  bool checked() const { return checked_; }
  void SetChecked(bool on);

  void AddValueChangedListener(std::function<void(bool)> listener) {
    changed_.Add(std::move(listener));
  }
  void RemoveAllValueChangedListeners() { changed_.Clear(); }

  const std::string& checkmark() const { return checkmark_; }
  void SetCheckmark(std::string childPath);

  void OnCreate() override {
    UiSelectable::OnCreate();
    ShowCheckmark();
  }
  void OnPointerClick(const PointerEvent& /*event*/) override {
    if (IsInteractive()) SetChecked(!checked_);
  }

 private:
  void ShowCheckmark();
  bool checked_ = false;
  std::string checkmark_;
  Listeners<bool> changed_;
};

}  // namespace eng
