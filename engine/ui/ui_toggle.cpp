#include "engine/ui/ui_toggle.h"

#include "engine/core/scene_object.h"

namespace eng {

void UiToggle::SetIsOn(bool on) {
  if (on == isOn_) return;
  isOn_ = on;
  if (attached()) ShowCheckmark();
  changed_.Invoke("Toggle", on);
}

void UiToggle::SetCheckmark(std::string childPath) {
  checkmark_ = std::move(childPath);
}

void UiToggle::ShowCheckmark() {
  if (checkmark_.empty()) return;
  if (SceneObject* mark = object().Find(checkmark_)) mark->SetActive(isOn_);
}

}  // namespace eng
