#pragma once
// Text layout: the one place where UI text is broken into lines and its
// glyphs are placed, shared by the widgets' preferred sizes and by the
// renderer, so what is measured is what is drawn.
//
// Lines break at "\n" and, when a wrap width is given, before the first
// character that would pass it: at the last space of the line (the space is
// dropped), else next to a wide (CJK) character, else between any two
// characters of an over-long word. A line always keeps at least one character.
// Each line is one line height of the font tall; the text's height is the
// number of lines times that. Empty text has no lines.
//
// Coordinates are pixels, y up: the box is placed like a rect (lower-left
// corner and size) and each glyph's pen position is its origin on the baseline.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math/vector2.h"
#include "engine/ui/font.h"
#include "engine/ui/rect_f.h"

namespace eng {

// Where the block of lines sits in its box.
enum class TextAlign {
  TopLeft,
  Top,
  TopRight,
  Left,
  Center,
  Right,
  BottomLeft,
  Bottom,
  BottomRight
};

// "top-left", "top", "top-right", "left", "center", "right", "bottom-left",
// "bottom", "bottom-right"; false for any other name.
bool TextAlignFromName(std::string_view name, TextAlign& align);
// Those names with their alignments.
std::span<const std::pair<std::string_view, TextAlign>> TextAlignNames();

struct PlacedGlyph {
  char32_t codepoint = 0;
  std::uint32_t glyphIndex = 0;  // for Font::Render; 0 without a font
  Vector2 pen;                   // origin on the baseline
  float advance = 0;
  int line = 0;
};

struct TextLine {
  std::size_t firstGlyph = 0;
  std::size_t glyphCount = 0;
  float width = 0;     // sum of the advances
  float x = 0;         // left end of the line
  float baseline = 0;  // y of the baseline
};

struct TextLayoutRequest {
  int fontSize = 24;    // pixels
  float wrapWidth = 0;  // break lines longer than this; 0 or less: only at "\n"
  RectF box;            // where the lines are aligned
  TextAlign align = TextAlign::TopLeft;
};

struct TextLayout {
  int fontSize = 24;
  float lineHeight = 0;
  float width = 0;   // the widest line
  float height = 0;  // lines * lineHeight
  std::vector<TextLine> lines;
  std::vector<PlacedGlyph> glyphs;  // line by line, without the "\n" and dropped spaces

  static TextLayout Build(std::string_view utf8, const TextLayoutRequest& request,
                          Font& font = Font::Default());
};

// Width of the widest line when lines break only at "\n".
float PreferredTextWidth(std::string_view utf8, int fontSize, Font& font = Font::Default());
// Height of the lines at that wrap width (0 or less: no wrapping).
float PreferredTextHeight(std::string_view utf8, int fontSize, float wrapWidth,
                          Font& font = Font::Default());

// UTF-8 to code points; an invalid byte reads as U+FFFD.
std::u32string DecodeUtf8(std::string_view utf8);

}  // namespace eng
