#include "engine/ui/ui_toggle.h"

#include "engine/core/scene_object.h"

namespace eng {

void UiToggle::SetChecked(bool on) {
  if (on == checked_) return;
  checked_ = on;
  if (attached()) ShowCheckmark();
  changed_.Notify("Toggle", on);
}

void UiToggle::SetCheckmark(std::string childPath) {
  checkmark_ = std::move(childPath);
}

void UiToggle::ShowCheckmark() {
  if (checkmark_.empty()) return;
  if (SceneObject* mark = object().Find(checkmark_)) mark->SetOwnActive(checked_);
}

}  // namespace eng
