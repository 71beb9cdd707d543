#pragma once
// The UI font: glyph metrics and coverage bitmaps from FreeType, for text
// layout (preferred sizes, line breaking) and for the renderer, which draws
// the same glyphs. One process-wide font covers the Chinese UI texts: the file
// given by SetPath, or else the font that fontconfig picks for Chinese
// sans-serif text (Debian's fonts-wqy-microhei). Without a usable font the
// error is logged once and sizes fall back to a fixed-advance estimate (half
// the pixel size for narrow characters, the full size for wide ones); nothing
// crashes. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

struct LineMetrics {
  float lineHeight = 0;  // baseline to baseline, pixels
  float ascender = 0;    // above the baseline, pixels
  float descender = 0;   // below the baseline, pixels (positive)
};

struct GlyphInfo {
  std::uint32_t glyphIndex = 0;  // the font's glyph index; 0 without a font
  float advance = 0;             // pen advance, pixels
};

// 8-bit coverage of one glyph, row 0 at the top. Placed with its top-left
// corner at (pen.x + left, baseline + top), y up.
struct GlyphBitmap {
  int width = 0;
  int height = 0;
  int left = 0;
  int top = 0;
  std::vector<std::uint8_t> coverage;  // width * height bytes
};

class Font {
 public:
  // The UI font, loaded on first use.
  static Font& Default();
  // Uses this font file (a face index for collections) from the next use on;
  // an empty path goes back to the fontconfig lookup. Cached glyphs are dropped.
  static void SetPath(std::string path, int faceIndex = 0);

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // False when no font could be loaded and sizes are estimated.
  bool available();
  // The font file in use (empty when none).
  const std::string& path();
  // True when the font has a glyph for the character.
  bool HasGlyph(char32_t codepoint);

  LineMetrics Line(int pixelSize);
  GlyphInfo Glyph(char32_t codepoint, int pixelSize);
  // The glyph's coverage at that size (empty without a font); cached, the
  // reference stays valid until SetPath.
  const GlyphBitmap& Render(std::uint32_t glyphIndex, int pixelSize);

 private:
  Font();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng
