#include "engine/ui/ui_selectable.h"

#include "engine/core/scene_object.h"
#include "engine/ui/ui_graphic.h"

namespace eng {

void UiSelectable::SetInteractable(bool on) {
  interactable_ = on;
  if (attached()) ShowInteractable();
}

void UiSelectable::ShowInteractable() {
  for (UiGraphic* g : object().GetAll<UiGraphic>()) {
    g->SetTint(interactable_ ? Color::White() : kDisabledTint);
  }
}

}  // namespace eng
