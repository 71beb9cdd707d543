#pragma once
// A button: runs its click listeners when clicked while interactive.
#include <functional>

#include "engine/ui/listeners.h"
#include "engine/ui/ui_selectable.h"

namespace eng {

class UiButton : public CopyableComponent<UiButton, UiSelectable> {
 public:
  const char* TypeName() const override { return "Button"; }

  void AddClickListener(std::function<void()> listener) { clicked_.Add(std::move(listener)); }
  void RemoveAllClickListeners() { clicked_.Clear(); }
  std::size_t clickListenerCount() const { return clicked_.size(); }

  void OnPointerClick(const PointerEvent& /*event*/) override {
    if (IsInteractive()) clicked_.Notify("Button");
  }

 private:
  Listeners<> clicked_;
};

}  // namespace eng
