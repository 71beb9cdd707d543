// Typing into input fields: typed and pasted text reaches only the selected,
// interactable field, whole (Chinese included); Backspace removes one
// character, not one byte; control characters are dropped; the caret blinks
// at the end of the shown text while the field is selected; a password's
// text reaches neither the display nor the log.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "engine/ui/ui_caret.h"
#include "engine/ui/ui_input_field.h"
#include "engine/ui/ui_text.h"
#include "tests/engine/ui/ui_fixture.h"

namespace eng::test {
namespace {

class TextEntryTest : public UiFixture {
 protected:
  UiInputField* Field(const std::string& name, Vector2 center) {
    SceneObject* o = Element(name, center, {240, 40});
    o->Add<UiImage>();
    SceneObject* text = Element("Text", center, {220, 30}, o);
    shown = text->Add<UiText>();
    shown->SetFontSize(20);
    return o->Add<UiInputField>();
  }
  void Type(const std::string& utf8) {
    Input::QueueText(utf8);
    host.RunFrames(1);
  }
  void Backspace(int times = 1) {
    for (int i = 0; i < times; ++i) {
      Input::Queue({InputEvent::Kind::KeyDown, Key::Backspace, 0, {}});
      Input::Queue({InputEvent::Kind::KeyUp, Key::Backspace, 0, {}});
    }
    host.RunFrames(1);
  }
  UiText* shown = nullptr;
};

TEST_F(TextEntryTest, TypingGoesToTheSelectedInteractableFieldOnly) {
  UiInputField* account = Field("AccInputField", {400, 400});
  UiText* accountText = shown;
  UiInputField* other = Field("PassInputField", {400, 200});
  Type("lost");  // nothing selected yet
  EXPECT_EQ(account->text(), "");
  Tap({400, 400});
  ASSERT_EQ(UiEvents::currentSelection(), account);
  Type("pilot");
  Type("飞行员7");  // as an input method or a paste delivers it: whole
  EXPECT_EQ(account->text(), "pilot飞行员7");
  EXPECT_EQ(accountText->text(), "pilot飞行员7");
  EXPECT_EQ(other->text(), "");
  // One Backspace is one character, however many bytes it takes.
  Backspace(2);
  EXPECT_EQ(account->text(), "pilot飞行");
  Backspace(20);
  EXPECT_EQ(account->text(), "");
  // Control characters are dropped, the rest kept.
  Type("a\tb\nc\x7f");
  EXPECT_EQ(account->text(), "abc");
  // Not interactable: typing is ignored. A press elsewhere ends the selection.
  account->SetInteractable(false);
  Type("x");
  EXPECT_EQ(account->text(), "abc");
  account->SetInteractable(true);
  Tap({50, 50});
  Type("y");
  EXPECT_EQ(account->text(), "abc");
}

TEST_F(TextEntryTest, CaretBlinksAtTheEndOfTheTextWhileSelected) {
  UiInputField* field = Field("AccInputField", {400, 300});
  host.RunFrames(1);
  EXPECT_EQ(field->caret(), nullptr);  // never focused: no caret
  Tap({400, 300});
  UiCaret* caret = field->caret();
  ASSERT_NE(caret, nullptr);
  EXPECT_TRUE(caret->visible());
  EXPECT_FALSE(caret->catchesPointer());
  const float emptyX = caret->bottom().x;
  Type("abc");
  const TextLine& line = shown->layout().lines.back();
  EXPECT_FLOAT_EQ(caret->bottom().x, line.x + line.width);
  EXPECT_GT(caret->bottom().x, emptyX);
  EXPECT_GT(caret->height(), 0);
  // Half a second on, half off (frames of 1/64 s).
  host.RunFrames(32);
  EXPECT_FALSE(caret->visible());
  host.RunFrames(32);
  EXPECT_TRUE(caret->visible());
  // A keystroke shows it at once.
  host.RunFrames(32);
  EXPECT_FALSE(caret->visible());
  Type("d");
  EXPECT_TRUE(caret->visible());
  // Selection gone: no caret.
  Tap({50, 50});
  EXPECT_FALSE(caret->visible());
}

TEST_F(TextEntryTest, PasswordIsShownMaskedAndNeverLogged) {
  UiInputField* field = Field("PassInputField", {400, 300});
  field->SetPassword(true);
  Log::Clear();
  Tap({400, 300});
  Type("s3cr3t密");
  EXPECT_EQ(field->text(), "s3cr3t密");
  EXPECT_EQ(shown->text(), "*******");
  EXPECT_FALSE(Log::Contains("s3cr3t"));
}

}  // namespace
}  // namespace eng::test
