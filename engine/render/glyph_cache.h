#pragma once
// Outlined glyphs: a text's outline is its glyphs drawn at eight offsets under
// the glyph itself. Drawing each glyph eight extra times costs eight blends a
// pixel, so the eight coverages are merged once into one mask (the coverage
// the eight blends add up to) and kept per glyph, size and offsets.
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/ui/font.h"

namespace eng {

class OutlineGlyphCache {
 public:
  // Whole-pixel offsets (x right, y up) of the eight outline copies from
  // the glyph's own place.
  using Offsets = std::array<std::pair<int, int>, 8>;

  struct Mask {
    int left = 0;  // columns right of the glyph's own left edge
    int top = 0;   // lines above the glyph's own top line
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage;  // rows top to bottom
  };

  // The merged coverage of `glyph` (glyph `glyphIndex` at `fontSize`) at the
  // eight offsets.
  const Mask& Get(std::uint32_t glyphIndex, int fontSize, const GlyphBitmap& glyph,
                  const Offsets& offsets);
  // Drops every mask when the font file changed since the last call.
  void ForgetIfFontChanged(const std::string& fontPath);
  std::size_t size() const { return masks_.size(); }

 private:
  struct Key {
    std::uint32_t glyphIndex;
    int fontSize;
    Offsets offsets;
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  static Mask Merge(const GlyphBitmap& glyph, const Offsets& offsets);

  std::unordered_map<Key, Mask, KeyHash> masks_;
  std::string fontPath_;
};

}  // namespace eng
