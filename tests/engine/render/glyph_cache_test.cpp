// A merged outline mask draws what its eight copies drawn one by one draw (to
// rounding), wherever the copies land, and is made once per glyph, size and
// set of offsets.
#include "engine/render/glyph_cache.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/painter.h"

namespace eng {
namespace {

// Both buffers start from this colour, and it differs from the outline colour in every channel, so
// a pixel still equal to it counts as untouched.
constexpr Rgba8 kBack{10, 90, 250, 255};

GlyphBitmap SampleGlyph() {
  GlyphBitmap g;
  g.width = 7;
  g.height = 9;
  for (int y = 0; y < g.height; ++y) {
    for (int x = 0; x < g.width; ++x) {
      // A ring with soft edges and a few empty pixels.
      const int v = (x == 0 || y == 0 || x == 6 || y == 8) ? 255 : ((x * 40 + y * 25) % 200);
      // Pushed row by row without padding, 7 * 9 = 63 bytes, so the width also serves as the
      // stride. Inside the ring x = 2, y = 5 gives 205 % 200 = 5, an almost clear pixel.
      g.coverage.push_back(std::uint8_t(v));
    }
  }
  return g;
}

TEST(OutlineGlyphCacheTest, MergedMaskDrawsWhatTheEightCopiesDraw) {
  const GlyphBitmap glyph = SampleGlyph();
  const OutlineGlyphCache::Offsets sets[] = {
      {{{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}},
      {{{-2, -1}, {0, -1}, {1, -1}, {-2, 0}, {1, 0}, {-2, 2}, {0, 2}, {1, 2}}},  // uneven rounding
      {{{-3, -3}, {0, -3}, {3, -3}, {-3, 0}, {3, 0}, {-3, 3}, {0, 3}, {3, 3}}},  // copies apart
  };
  const Color outline = Color::FromBytes(200, 30, 60);
  for (const auto& offsets : sets) {
    OutlineGlyphCache cache;
    FrameBuffer one(24, 24), eight(24, 24);
    one.Clear(kBack);
    eight.Clear(kBack);
    const int left = 8, top = 15;
    Painter p(eight);
    for (const auto& [dx, dy] : offsets) {
      p.DrawMask(left + dx, top + dy, glyph.width, glyph.height, glyph.coverage.data(), glyph.width,
                 outline);
    }
    // The mask's left and top are relative to the glyph's own corner, so the same left and top are
    // added as for the single copies.
    const OutlineGlyphCache::Mask& mask = cache.Get(65, 20, glyph, offsets);
    Painter(one).DrawMask(left + mask.left, top + mask.top, mask.width, mask.height,
                          mask.coverage.data(), mask.width, outline);
    for (int y = 0; y < 24; ++y) {
      for (int x = 0; x < 24; ++x) {
        const Rgba8 a = one.Pixel(x, y), b = eight.Pixel(x, y);
        // The eight copies round at each blend and the mask only once, so the three channel
        // differences may add up to 6.
        ASSERT_LE(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b), 6)
            << x << "," << y;
        // Checked exactly, because a faint pixel gained or lost at the rim could pass the
        // tolerance above.
        ASSERT_EQ(a == kBack, b == kBack) << "touched where the copies touch: " << x << "," << y;
      }
    }
  }
}

TEST(OutlineGlyphCacheTest, MasksAreKeptPerGlyphSizeAndOffsetsUntilTheFontChanges) {
  const GlyphBitmap glyph = SampleGlyph();
  const OutlineGlyphCache::Offsets ones{
      {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}};
  OutlineGlyphCache::Offsets twos = ones;
  for (auto& [dx, dy] : twos) dx *= 2, dy *= 2;
  OutlineGlyphCache cache;
  cache.ForgetIfFontChanged("a.ttf");
  // The address stands for the cached entry: getting the same one again shows that the mask was
  // not stored a second time.
  const auto* first = &cache.Get(65, 20, glyph, ones);
  EXPECT_EQ(&cache.Get(65, 20, glyph, ones), first);
  cache.Get(65, 21, glyph, ones);
  cache.Get(66, 20, glyph, ones);
  // Doubled offsets run from -2 to 2, which widens the 7 pixel glyph by 4 to 11.
  EXPECT_EQ(cache.Get(65, 20, glyph, twos).width, glyph.width + 4);
  // Glyph 65 at 20 with each offset set, 65 at 21 and 66 at 20 make four; the repeated request
  // adds none.
  EXPECT_EQ(cache.size(), 4u);
  cache.ForgetIfFontChanged("a.ttf");
  EXPECT_EQ(cache.size(), 4u);
  cache.ForgetIfFontChanged("b.ttf");
  EXPECT_EQ(cache.size(), 0u);
}

}  // namespace
}  // namespace eng
