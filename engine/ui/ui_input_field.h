#pragma once
// A text input field: the text the player typed (or code set). A password
// field keeps its text as typed but displays one "*" per character; its text
// is never logged or dumped. The display goes to the text widget of an
// optional child ("Text" by default).
//
// Typing: a press makes the field the current selection (UiEvents); while it
// is selected and interactive, typed and pasted text (the window host's Text
// events, the script driver's `type`) is appended and Backspace removes the
// last character. Control characters in typed text are dropped. Meanwhile a
// caret blinks at the end of the shown text (half a second on, half off,
// restarted by every keystroke).
#include <string>
#include <string_view>

#include "engine/ui/ui_selectable.h"

namespace eng {

class UiCaret;
class UiText;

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
  // A child shown only while the field is empty ("Hint" by default): what
  // belongs in the field, in place of a label.
  const std::string& hintObject() const { return hintObject_; }
  void SetHintObject(std::string childPath);

  // The player's typing (see above).
  void Type(std::string_view utf8);
  void DeleteBack();
  // True while the field takes typing (selected and interactive).
  bool focused() const;
  // The caret on the text object, once the field has been focused.
  UiCaret* caret() const;

  void OnCreate() override;
  void OnFrame() override;

  static constexpr double kBlinkPeriod = 1.0;

 private:
  void ShowText();
  UiText* shownText() const;
  std::string text_;
  bool password_ = false;
  std::string textObject_ = "Text";
  std::string hintObject_ = "Hint";
  double blinkStart_ = 0;
  bool wasFocused_ = false;
};

}  // namespace eng
