#pragma once
// A text input field: the text the player typed (or code set). A password
// field keeps its text as typed but displays one "*" per character. The
// display goes to the text widget of an optional child ("Text" by default).
// Typing reaches the field through its text (the script driver types by
// selecting the field with a press, then setting the text).
#include <string>

#include "engine/ui/ui_selectable.h"

namespace eng {

class UiInputField : public CopyableComponent<UiInputField, UiSelectable> {
 public:
  const char* TypeName() const override { return "InputField"; }

  const std::string& text() const { return text_; }
  void SetText(std::string text);
  bool password() const { return password_; }
  void SetPassword(bool on);
  // What the field shows: the text, or "*" per character of a password.
  std::string displayText() const;

  const std::string& textObject() const { return textObject_; }
  void SetTextObject(std::string childPath) { textObject_ = std::move(childPath); }

  void OnCreate() override { ShowText(); }

 private:
  void ShowText();
  std::string text_;
  bool password_ = false;
  std::string textObject_ = "Text";
};

}  // namespace eng
