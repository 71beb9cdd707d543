#include "engine/ui/ui_input_field.h"

#include "engine/core/scene_object.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/ui_text.h"

namespace eng {

void UiInputField::SetText(std::string text) {
  text_ = std::move(text);
  if (attached()) ShowText();
}

void UiInputField::SetPassword(bool on) {
  password_ = on;
  if (attached()) ShowText();
}

std::string UiInputField::displayText() const {
  if (!password_) return text_;
  return std::string(DecodeUtf8(text_).size(), '*');
}

void UiInputField::ShowText() {
  if (textObject_.empty()) return;
  SceneObject* shown = object().Find(textObject_);
  if (UiText* t = shown ? shown->Get<UiText>() : nullptr) t->SetText(displayText());
}

}  // namespace eng
