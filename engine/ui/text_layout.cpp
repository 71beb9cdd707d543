/*
 * Turns UTF-8 into code points, measures each one through the Font, cuts the text into line spans
 * and then places a pen position for each glyph. The text, the advances and the glyph indices are
 * parallel arrays indexed by code point, and a Span is a range into them, so the three must keep
 * the same length and order. Breaking has to finish before placement starts, because the number of
 * lines fixes the block's height and with it the top of the first line. The preferred sizes run
 * this same path and read off the totals.
 */
#include "engine/ui/text_layout.h"

#include <algorithm>
#include <utility>

namespace eng {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
// Rounding slack: a line exactly as wide as the wrap width still fits.
constexpr float kFitSlack = 0.01f;

// Characters next to which a line may break without a space.
bool IsWide(char32_t c) {
  // The 0xFF00 block also holds half-width forms, so this answers where a line may break, not how
  // wide a glyph is; widths come from the font.
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// One line as the half-open range [begin, end). The width leaves out a space dropped at the break.
struct Span {
  std::size_t begin, end;  // code point indices
  float width;
};

// Breaks one paragraph (no "\n" inside) into lines.
void BreakParagraph(const std::u32string& text, std::size_t begin, std::size_t end,
                    const std::vector<float>& advance, float wrap, std::vector<Span>& out) {
  if (wrap <= 0) {
    float w = 0;
    for (std::size_t i = begin; i < end; ++i) w += advance[i];
    out.push_back({begin, end, w});
    return;
  }
  std::size_t lineStart = begin;
  float width = 0;
  // The last place the line may end: the line would be [lineStart, breakEnd)
  // and the next one starts at breakNext.
  bool hasBreak = false;
  std::size_t breakEnd = 0, breakNext = 0;
  float breakWidth = 0;
  auto widthOf = [&](std::size_t from, std::size_t to) {
    float w = 0;
    for (std::size_t k = from; k < to; ++k) w += advance[k];
    return w;
  };
  for (std::size_t i = begin; i < end; ++i) {
    const char32_t c = text[i];
    const float a = advance[i];
    // A space that would overflow ends the line and is swallowed. With wrap 30 and advances of 10,
    // "abc d" reaches 30 at the space, so [0, 3) is emitted and the next line starts at index 4.
    if (c == U' ') {
      if (width + a > wrap + kFitSlack && i > lineStart) {
        out.push_back({lineStart, i, width});
        lineStart = i + 1;
        width = 0;
        hasBreak = false;
        continue;
      }
      width += a;
      hasBreak = true;
      breakEnd = i;
      breakNext = i + 1;
      // Taken before the space's own advance, to match breakEnd, which excludes the space.
      breakWidth = width - a;
      continue;
    }
    if (IsWide(c) && i > lineStart) {
      hasBreak = true;
      breakEnd = breakNext = i;
      breakWidth = width;
    }
    // Loops because the part carried over from a break can still be too wide together with this
    // character; hasBreak is cleared, so the second pass cuts right before i. With wrap 30 and
    // advances of 10, "a bcde" breaks at the space when c arrives, then cuts "bcd" from "e".
    while (width + a > wrap + kFitSlack && i > lineStart) {
      // A break at lineStart itself, left by a leading space, would emit an empty line, so that
      // case cuts at i instead.
      if (hasBreak && breakEnd > lineStart) {
        out.push_back({lineStart, breakEnd, breakWidth});
        lineStart = breakNext;
      } else {
        out.push_back({lineStart, i, width});
        lineStart = i;
      }
      width = widthOf(lineStart, i);
      hasBreak = false;
    }
    width += a;
    if (IsWide(c)) {
      hasBreak = true;
      breakEnd = breakNext = i + 1;
      breakWidth = width;
    }
  }
  // The second condition gives an empty paragraph its own zero-width line, so blank lines take up
  // height. If a swallowed space was the paragraph's last character, no extra line follows.
  if (lineStart < end || lineStart == begin) {
    out.push_back({lineStart, end, width});
  }
}

}  // namespace

std::span<const std::pair<std::string_view, TextAlign>> TextAlignNames() {
  static constexpr std::pair<std::string_view, TextAlign> kNames[] = {
      {"top-left", TextAlign::TopLeft},        {"top", TextAlign::Top},
      {"top-right", TextAlign::TopRight},      {"left", TextAlign::Left},
      {"center", TextAlign::Center},           {"right", TextAlign::Right},
      {"bottom-left", TextAlign::BottomLeft},  {"bottom", TextAlign::Bottom},
      {"bottom-right", TextAlign::BottomRight}};
  return kNames;
}

// On an unknown name, align keeps the value the caller gave it.
bool TextAlignFromName(std::string_view name, TextAlign& align) {
  for (const auto& [n, a] : TextAlignNames()) {
    if (n == name) {
      align = a;
      return true;
    }
  }
  return false;
}

// A bad sequence consumes one byte and decoding resumes at the next, so valid text after it
// survives. For E4 B8 AD the lead byte gives 4, then 0x138, then 0x4E2D.
std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    int extra = 0;
    char32_t c = 0;
    if (b0 < 0x80) {
      c = b0;
    } else if ((b0 & 0xE0) == 0xC0) {
      extra = 1;
      c = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
      extra = 2;
      c = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
      extra = 3;
      c = b0 & 0x07;
    } else {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    // Must come before the continuation bytes are read, since i + extra is the index of the last
    // one.
    if (i + static_cast<std::size_t>(extra) >= s.size()) {
      out.push_back(kReplacement);  // cut short at the end
      ++i;
      continue;
    }
    bool ok = true;
    for (int k = 1; ok && k <= extra; ++k) {
      const auto b = static_cast<unsigned char>(s[i + k]);
      if ((b & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      c = (c << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are invalid too.
    static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    // The minimum is indexed by the count of continuation bytes: C0 80 decodes to 0, below 0x80,
    // and becomes two U+FFFD.
    if (!ok || c < kMinimum[extra] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    out.push_back(c);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

TextLayout TextLayout::Build(std::string_view utf8, const TextLayoutRequest& request, Font& font) {
  TextLayout layout;
  layout.fontSize = request.fontSize;
  const LineMetrics metrics = font.Line(request.fontSize);
  layout.lineHeight = metrics.lineHeight;
  // Empty text still reports the font size and line height, with zero width and height.
  if (utf8.empty()) return layout;

  const std::u32string text = DecodeUtf8(utf8);
  std::vector<float> advance(text.size(), 0.0f);
  std::vector<std::uint32_t> glyphIndex(text.size(), 0);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both keep a zero advance, so "\r\n" endings do not widen a line.
    if (text[i] == U'\n' || text[i] == U'\r') continue;
    const GlyphInfo g = font.Glyph(text[i], request.fontSize);
    advance[i] = g.advance;
    glyphIndex[i] = g.glyphIndex;
  }

  std::vector<Span> spans;
  std::size_t paragraph = 0;
  // Runs one past the end to close the last paragraph; "a\n" therefore yields two lines, the
  // second empty.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == U'\n') {
      BreakParagraph(text, paragraph, i, advance, request.wrapWidth, spans);
      paragraph = i + 1;
    }
  }

  const float blockHeight = static_cast<float>(spans.size()) * metrics.lineHeight;
  layout.height = blockHeight;
  const RectF& box = request.box;
  float top = box.yMax();
  float xFactor = 0;
  switch (request.align) {
    case TextAlign::TopLeft:
    case TextAlign::Top:
    case TextAlign::TopRight:
      break;
    case TextAlign::Left:
    case TextAlign::Center:
    case TextAlign::Right:
      // With y up, a box at 0 of height 100 and a block of 40 give a top of 70, so the block spans
      // 30 to 70.
      top = box.y + (box.height + blockHeight) * 0.5f;
      break;
    default:
      top = box.y + blockHeight;
      break;
  }
  switch (request.align) {
    case TextAlign::Top:
    case TextAlign::Center:
    case TextAlign::Bottom:
      xFactor = 0.5f;
      break;
    case TextAlign::TopRight:
    case TextAlign::Right:
    case TextAlign::BottomRight:
      xFactor = 1.0f;
      break;
    default:
      break;
  }
  // The glyphs' extent is centred in each line's height.
  const float baselineDrop =
      (metrics.lineHeight - (metrics.ascender + metrics.descender)) * 0.5f + metrics.ascender;

  for (std::size_t n = 0; n < spans.size(); ++n) {
    const Span& span = spans[n];
    TextLine line;
    line.firstGlyph = layout.glyphs.size();
    line.width = span.width;
    line.x = box.x + (box.width - span.width) * xFactor;
    // With line height 30, ascender 20 and descender 6, the drop is 2 + 20 = 22 below the line's
    // top.
    line.baseline = top - static_cast<float>(n) * metrics.lineHeight - baselineDrop;
    float pen = line.x;
    for (std::size_t i = span.begin; i < span.end; ++i) {
      if (text[i] == U'\r') continue;
      layout.glyphs.push_back(
          {text[i], glyphIndex[i], {pen, line.baseline}, advance[i], static_cast<int>(n)});
      pen += advance[i];
    }
    line.glyphCount = layout.glyphs.size() - line.firstGlyph;
    layout.width = std::max(layout.width, span.width);
    layout.lines.push_back(line);
  }
  return layout;
}

// The request's default box is empty, which moves the glyphs but does not affect the measured
// width.
float PreferredTextWidth(std::string_view utf8, int fontSize, Font& font) {
  TextLayoutRequest request;
  request.fontSize = fontSize;
  return TextLayout::Build(utf8, request, font).width;
}

float PreferredTextHeight(std::string_view utf8, int fontSize, float wrapWidth, Font& font) {
  TextLayoutRequest request;
  request.fontSize = fontSize;
  request.wrapWidth = wrapWidth;
  return TextLayout::Build(utf8, request, font).height;
}

}  // namespace eng
