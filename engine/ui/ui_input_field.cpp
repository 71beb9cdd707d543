/*
 * Type and DeleteBack edit the stored UTF-8 text through SetText, which pushes the display form to
 * the text child and toggles the hint. UiEvents calls them for the selected field, while OnFrame
 * checks each frame whether the field is still focused and drives the caret. Both edits and
 * gaining focus restart the blink, so the caret shows at once.
 */
#include "engine/ui/ui_input_field.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/ui_caret.h"
#include "engine/ui/ui_events.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"

namespace eng {
namespace {

// The UTF-8 of one code point.
void AppendUtf8(std::string& out, char32_t c) {
  // U+00E9 takes the two-byte branch: 0xC0 | 3 gives 0xC3 and 0x80 | 0x29 gives 0xA9.
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

bool IsControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

}  // namespace

void UiInputField::SetText(std::string text) {
  text_ = std::move(text);
  // An unattached field only stores the text; OnCreate shows it.
  if (attached()) ShowText();
}

void UiInputField::SetPassword(bool on) {
  password_ = on;
  if (attached()) ShowText();
}

std::string UiInputField::displayText() const {
  if (!password_) return text_;
  // Counts code points, not bytes, so a two-byte character gives one star.
  return std::string(DecodeUtf8(text_).size(), '*');
}

void UiInputField::Type(std::string_view utf8) {
  std::string typed;
  for (char32_t c : DecodeUtf8(utf8)) {
    if (!IsControl(c)) AppendUtf8(typed, c);
  }
  // Set before the early return, so even dropped control characters restart the blink.
  blinkStart_ = Time::Now();
  if (typed.empty()) return;
  SetText(text_ + typed);
}

void UiInputField::DeleteBack() {
  blinkStart_ = Time::Now();
  if (text_.empty()) return;
  // Back over the continuation bytes to the start of the last character.
  std::size_t end = text_.size() - 1;
  while (end > 0 && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80) --end;
  // For the bytes 61 C3 A9, `end` steps back from 2 to 1, so both bytes of the last character go
  // and 61 stays.
  SetText(text_.substr(0, end));
}

bool UiInputField::focused() const {
  return IsInteractive() && UiEvents::currentSelection() == this;
}

UiText* UiInputField::shownText() const {
  if (textObject_.empty()) return nullptr;
  SceneObject* shown = object().Find(textObject_);
  return shown ? shown->Get<UiText>() : nullptr;
}

UiCaret* UiInputField::caret() const {
  UiText* text = shownText();
  return text ? text->object().Get<UiCaret>() : nullptr;
}

void UiInputField::OnCreate() {
  UiSelectable::OnCreate();
  ShowText();
}

void UiInputField::OnFrame() {
  const bool nowFocused = focused();
  if (nowFocused && !wasFocused_) blinkStart_ = Time::Now();
  wasFocused_ = nowFocused;
  UiText* text = shownText();
  UiCaret* bar = caret();
  if (!text) return;
  if (!bar) {
    // The caret component is added on first focus, so a field that was never focused does not get
    // one here.
    if (!nowFocused) return;
    bar = text->object().Add<UiCaret>();
  }
  const double phase = std::fmod(Time::Now() - blinkStart_, kBlinkPeriod);
  // With a period of 1, 2.3 seconds gives phase 0.3 and shows the caret; 2.7 gives 0.7 and hides
  // it.
  const bool on = nowFocused && phase < kBlinkPeriod / 2;
  bar->SetEnabled(on);
  if (!on) return;
  bar->SetColor(text->color());
  // At the end of the last line, or where an empty text's first line would begin.
  const TextLayout& layout = text->layout();
  const LineMetrics metrics = Font::Default().Line(text->fontSize());
  Vector2 bottom;
  if (!layout.lines.empty()) {
    const TextLine& last = layout.lines.back();
    bottom = {last.x + last.width, last.baseline - metrics.descender};
  } else {
    TextLayoutRequest request;
    request.fontSize = text->fontSize();
    request.box = text->rect() ? text->rect()->localRect() : RectF{};
    request.align = text->alignment();
    // An empty text has no line to read, so a one-letter probe with the same size, box and
    // alignment supplies the position.
    const TextLayout probe = TextLayout::Build("x", request);
    if (!probe.lines.empty()) {
      const TextLine& line = probe.lines.front();
      bottom = {line.x, line.baseline - metrics.descender};
    }
  }
  bar->Place(bottom, metrics.ascender + metrics.descender);
}

void UiInputField::ShowText() {
  if (UiText* t = shownText()) t->SetText(displayText());
  if (SceneObject* hint = object().Find(hintObject_)) hint->SetOwnActive(text_.empty());
}

void UiInputField::SetHintObject(std::string childPath) {
  hintObject_ = std::move(childPath);
  ShowText();
}

}  // namespace eng
