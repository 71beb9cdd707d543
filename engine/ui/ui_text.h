#pragma once
// A text on the canvas: a UTF-8 string in one colour and size, aligned in its
// object's rect and wrapped at the rect's width, with an optional outline.
// Its preferred sizes come from the real font (text_layout.h): the preferred
// width is the widest line when lines break only at "\n" (the width a notice
// needs on one line), the preferred height is the height of the lines wrapped
// at the rect's current width (or unwrapped when wrapping is off).
#include <optional>
#include <string>
#include <string_view>

#include "engine/ui/text_layout.h"
#include "engine/ui/ui_graphic.h"

namespace eng {

class UiText : public CopyableComponent<UiText, UiGraphic> {
 public:
  UiText() = default;
  // A copy lays itself out anew.
  UiText(const UiText& other);
  const char* TypeName() const override { return "Text"; }

  const std::string& text() const { return text_; }
  // Compares before it copies: an unchanged text costs no string.
  void SetText(std::string_view text);
  // Pixels; at least 1.
  int fontSize() const { return fontSize_; }
  void SetFontSize(int size);
  TextAlign alignment() const { return align_; }
  void SetAlignment(TextAlign align);
  // Break lines at the rect's width (true by default).
  bool wrap() const { return wrap_; }
  void SetWrap(bool on);

  // The outline drawn around the glyphs: its colour and its width in pixels
  // (0, the default, draws none).
  Color outlineColor() const { return outlineColor_; }
  void SetOutlineColor(Color color) { outlineColor_ = color; }
  float outlineWidth() const { return outlineWidth_; }
  void SetOutlineWidth(float pixels) { outlineWidth_ = pixels < 0 ? 0 : pixels; }

  float preferredWidth() const;
  float preferredHeight() const;

  // The glyphs placed in the rect's local space (origin at the pivot),
  // aligned and wrapped; cached until the text, its settings or the rect change.
  const TextLayout& layout() const;
  // Names the layout layout() gives: a new number whenever it is built again,
  // never shared with another text's layout.
  unsigned long long layoutSerial() const;

 protected:
  // Texts are drawn from their glyphs, not from a mesh.
  void BuildGeometry(UiMesh& /*mesh*/) override {}

 private:
  float WrapWidth() const;
  std::string text_;
  int fontSize_ = 24;
  TextAlign align_ = TextAlign::TopLeft;
  bool wrap_ = true;
  Color outlineColor_ = Color::Black();
  float outlineWidth_ = 0;

  struct Cache {
    TextLayout layout;
    const void* rect = nullptr;
    unsigned rectVersion = 0;
    unsigned long long serial = 0;
  };
  mutable std::optional<Cache> cache_;
};

}  // namespace eng
