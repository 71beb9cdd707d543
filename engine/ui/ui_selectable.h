#pragma once
// Base of the controls the player operates (button, toggle, slider, input
// field): the interactable switch. A press on a control makes it the current
// selection (UiEvents) when it is interactive; a control that is not
// interactable still takes the press away from what lies behind it, but
// does nothing with it, and looks it: the graphics on its object are tinted
// with kDisabledTint (half-transparent grey) until it is interactable again.
#include "engine/core/behaviour.h"
#include "engine/math/color.h"
#include "engine/ui/pointer_handler.h"

namespace eng {

class UiSelectable : public Behaviour, public PointerHandler {
 public:
  bool interactable() const { return interactable_; }
  void SetInteractable(bool on);
  // Interactable, enabled, active in the tree and not being destroyed.
  bool IsInteractive() const { return interactable_ && enabledInTree() && !destroyRequested(); }

  static constexpr Color kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};

  // Also at the start call, once a template has added every graphic.
  void OnCreate() override { ShowInteractable(); }
  void OnStart() override { ShowInteractable(); }

 protected:
  UiSelectable() = default;
  UiSelectable(const UiSelectable&) = default;
  // Tints the graphics on the object for the interactable state.
  void ShowInteractable();

 private:
  bool interactable_ = true;
};

}  // namespace eng
