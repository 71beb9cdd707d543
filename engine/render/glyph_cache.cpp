#include "engine/render/glyph_cache.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {
// Enough for every glyph of a few screens of outlined text; past it the cache
// starts again rather than grow without end.
constexpr std::size_t kMaxMasks = 8192;
}  // namespace

std::size_t OutlineGlyphCache::KeyHash::operator()(const Key& k) const {
  std::size_t h = std::size_t(k.glyphIndex) * 0x9E3779B97F4A7C15ull ^ std::size_t(k.fontSize);
  for (const auto& [dx, dy] : k.offsets) h = h * 31 + std::size_t((dx & 0xFF) << 8 | (dy & 0xFF));
  return h;
}

void OutlineGlyphCache::ForgetIfFontChanged(const std::string& fontPath) {
  if (fontPath == fontPath_) return;
  fontPath_ = fontPath;
  masks_.clear();
}

const OutlineGlyphCache::Mask& OutlineGlyphCache::Get(std::uint32_t glyphIndex, int fontSize,
                                                      const GlyphBitmap& glyph,
                                                      const Offsets& offsets) {
  const Key key{glyphIndex, fontSize, offsets};
  if (auto it = masks_.find(key); it != masks_.end()) return it->second;
  if (masks_.size() >= kMaxMasks) masks_.clear();
  return masks_.emplace(key, Merge(glyph, offsets)).first->second;
}

OutlineGlyphCache::Mask OutlineGlyphCache::Merge(const GlyphBitmap& glyph, const Offsets& offsets) {
  int minX = 0, maxX = 0, minY = 0, maxY = 0;
  bool first = true;
  for (const auto& [dx, dy] : offsets) {
    minX = first ? dx : std::min(minX, dx);
    maxX = first ? dx : std::max(maxX, dx);
    minY = first ? dy : std::min(minY, dy);
    maxY = first ? dy : std::max(maxY, dy);
    first = false;
  }
  Mask mask;
  mask.left = minX;
  mask.top = maxY;
  mask.width = glyph.width + maxX - minX;
  mask.height = glyph.height + maxY - minY;
  if (glyph.width <= 0 || glyph.height <= 0) return mask;
  // What is left uncovered after each copy, out of 1: the eight blends leave
  // the product of (1 - coverage) of what was there.
  std::vector<float> left(std::size_t(mask.width) * mask.height, 1.0f);
  for (const auto& [dx, dy] : offsets) {
    // Copy row r lies (maxY - dy) rows below the mask's top, column c at (dx - minX).
    const int rowShift = maxY - dy, colShift = dx - minX;
    for (int r = 0; r < glyph.height; ++r) {
      const std::uint8_t* src = glyph.coverage.data() + std::size_t(r) * glyph.width;
      float* dst = left.data() + std::size_t(r + rowShift) * mask.width + colShift;
      for (int c = 0; c < glyph.width; ++c) dst[c] *= 1.0f - src[c] / 255.0f;
    }
  }
  mask.coverage.resize(left.size());
  for (std::size_t i = 0; i < left.size(); ++i) {
    mask.coverage[i] = std::uint8_t(std::lround((1.0f - left[i]) * 255.0f));
  }
  return mask;
}

}  // namespace eng
