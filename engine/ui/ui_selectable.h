#pragma once
// Base of the controls the player operates (button, toggle, slider, input
// field): the interactable switch. A press on a control makes it the current
// selection (UiEvents) when it is interactive; a control that is not
// interactable still takes the press away from what lies behind it, but
// does nothing with it.
#include "engine/core/behaviour.h"
#include "engine/ui/pointer_handler.h"

namespace eng {

class UiSelectable : public Behaviour, public PointerHandler {
 public:
  bool interactable() const { return interactable_; }
  void SetInteractable(bool on) { interactable_ = on; }
  // Interactable, enabled, active in the tree and not being destroyed.
  bool IsInteractive() const { return interactable_ && enabledInTree() && !destroyRequested(); }

 protected:
  UiSelectable() = default;
  UiSelectable(const UiSelectable&) = default;

 private:
  bool interactable_ = true;
};

}  // namespace eng
