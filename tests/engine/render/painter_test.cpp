// 2-D drawing: which pixels a shape covers (pixel centres inside), blending,
// clipping, sprite sampling and glyph masks.
#include "engine/render/painter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace eng {
namespace {

int CountColour(const FrameBuffer& f, Rgba8 c) {
  int n = 0;
  for (int y = 0; y < f.height(); ++y) {
    for (int x = 0; x < f.width(); ++x) n += f.Pixel(x, y) == c;
  }
  return n;
}

constexpr Rgba8 kBlack{0, 0, 0, 255};
constexpr Rgba8 kRed{255, 0, 0, 255};

TEST(FrameBufferTest, ScreenLinesCountFromTheBottomAndStorageFromTheTop) {
  FrameBuffer f(4, 3);
  f.SetPixel(1, 0, kRed);
  EXPECT_EQ(f.Row(2)[1], kRed);  // screen line 0 is the last stored row
  EXPECT_EQ(f.bytes()[(2 * 4 + 1) * 4], 255);
  EXPECT_EQ(f.Pixel(1, 0), kRed);
  EXPECT_EQ(f.Pixel(-1, 0), Rgba8{});
  EXPECT_EQ(f.Pixel(4, 0), Rgba8{});
  f.SetPixel(9, 9, kRed);  // ignored
  EXPECT_EQ(CountColour(f, kRed), 1);
}

TEST(PainterTest, RectCoversThePixelsWhoseCentresLieInside) {
  FrameBuffer f(20, 10);
  Painter p(f);
  struct Case {
    PixelRect rect;
    int x0, y0, x1, y1;  // covered pixel range, exclusive ends
  };
  const Case cases[] = {
      {{2, 3, 6, 5}, 2, 3, 6, 5},                                      // whole pixels
      {{2.4f, 3, 6.6f, 5}, 2, 3, 7, 5},                                // centres at 2.5 .. 6.5
      {{2.6f, 3, 6.4f, 5}, 3, 3, 6, 5}, {{-5, -5, 3, 2}, 0, 0, 3, 2},  // clipped by the buffer
      {{18, 8, 40, 40}, 18, 8, 20, 10}, {{5, 5, 5, 9}, 0, 0, 0, 0},    // empty
  };
  for (const Case& c : cases) {
    f.Clear(kBlack);
    p.FillRect(c.rect, Color::Red());
    for (int y = 0; y < f.height(); ++y) {
      for (int x = 0; x < f.width(); ++x) {
        const bool inside = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
        ASSERT_EQ(f.Pixel(x, y), inside ? kRed : kBlack)
            << "rect " << c.rect.xMin << "," << c.rect.yMin << " pixel " << x << "," << y;
      }
    }
  }
}

TEST(PainterTest, TranslucentColoursBlendOverWhatIsThere) {
  FrameBuffer f(4, 4);
  f.Clear({0, 0, 255, 255});
  Painter p(f);
  p.FillRect({0, 0, 4, 4}, Color{1, 0, 0, 0.5f});
  const Rgba8 px = f.Pixel(1, 1);
  EXPECT_NEAR(px.r, 128, 1);
  EXPECT_NEAR(px.b, 127, 1);
  EXPECT_EQ(px.a, 255);
  p.FillRect({0, 0, 4, 4}, Color{0, 1, 0, 0});  // fully transparent: nothing
  EXPECT_EQ(f.Pixel(1, 1), px);
}

TEST(PainterTest, ClipLimitsEveryShape) {
  FrameBuffer f(10, 10);
  f.Clear(kBlack);
  Painter p(f);
  p.SetClip({0, 0, 5, 10});
  p.FillRect({0, 0, 10, 10}, Color::Red());
  p.FillTriangle({0, 0}, {10, 0}, {10, 10}, Color::Red(), Color::Red(), Color::Red());
  std::vector<std::uint8_t> mask(100, 255);
  p.DrawMask(0, 9, 10, 10, mask.data(), 10, Color::Red());
  EXPECT_EQ(CountColour(f, kRed), 50);
  EXPECT_EQ(f.Pixel(5, 0), kBlack);
  p.ResetClip();
  p.FillRect({0, 0, 10, 10}, Color::Red());
  EXPECT_EQ(CountColour(f, kRed), 100);
}

TEST(PainterTest, SpriteIsStretchedTintedAndCutByItsUvRange) {
  // A 2 x 2 sprite: top row red, green; bottom row blue, white.
  Image sprite{2, 2, 4, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}};
  FrameBuffer f(8, 8);
  f.Clear(kBlack);
  Painter p(f);
  p.DrawSprite({0, 0, 8, 8}, sprite, {0, 0, 1, 1}, Color::White());
  EXPECT_EQ(f.Pixel(1, 6), kRed);                     // top left
  EXPECT_EQ(f.Pixel(6, 6), (Rgba8{0, 255, 0, 255}));  // top right
  EXPECT_EQ(f.Pixel(1, 1), (Rgba8{0, 0, 255, 255}));  // bottom left
  EXPECT_EQ(f.Pixel(6, 1), (Rgba8{255, 255, 255, 255}));
  // Only the left half of the sprite, stretched over the left half of the rect.
  f.Clear(kBlack);
  p.DrawSprite({0, 0, 4, 8}, sprite, {0, 0, 0.5f, 1}, Color{1, 1, 1, 1});
  EXPECT_EQ(f.Pixel(3, 6), kRed);
  EXPECT_EQ(f.Pixel(5, 6), kBlack);
  // The tint multiplies each texel.
  p.DrawSprite({0, 0, 8, 8}, sprite, {0, 0, 1, 1}, Color{0.5f, 0.5f, 0.5f, 1});
  EXPECT_EQ(f.Pixel(6, 1), (Rgba8{128, 128, 128, 255}));
  // Without a usable picture the rect is drawn in the tint.
  p.DrawSprite({0, 0, 8, 8}, Image{}, {0, 0, 1, 1}, Color::Red());
  EXPECT_EQ(CountColour(f, kRed), 64);
}

TEST(PainterTest, SpriteAtItsOwnSizeBlendsEachTexelByItsAlpha) {
  // 37 x 5 texels of every alpha from 0 up, some rows wholly opaque, drawn
  // texel for texel (whole, part of it, clipped, tinted) over varied pixels:
  // each pixel is the one-pixel blend of its (tinted) texel.
  Image sprite{37, 5, 4, {}};
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 37; ++x) {
      const bool opaqueRow = y == 1;
      sprite.pixels.insert(sprite.pixels.end(),
                           {std::uint8_t(x * 7), std::uint8_t(y * 50), std::uint8_t(255 - x),
                            std::uint8_t(opaqueRow ? 255 : (x * 37 + y * 11) % 256)});
    }
  }
  struct Case {
    PixelRect rect, uv, clip;
    Color tint = Color::White();
  };
  const Case cases[] = {
      {{3, 2, 40, 7}, {0, 0, 1, 1}, {0, 0, 64, 16}},
      {{10, 4, 20, 9}, {10 / 37.0f, 0, 20 / 37.0f, 1}, {0, 0, 64, 16}},
      {{3, 2, 40, 7}, {0, 0, 1, 1}, {12, 3, 29, 6}},
      {{3, 2, 40, 7}, {0, 0, 1, 1}, {0, 0, 64, 16}, Color::FromBytes(255, 128, 40, 128)},
  };
  for (const Case& c : cases) {
    FrameBuffer f(64, 16);
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 64; ++x)
        f.SetPixel(x, y, {std::uint8_t(x * 4), 90, std::uint8_t(y * 16), 255});
    }
    const FrameBuffer before = f;
    Painter p(f);
    p.SetClip(c.clip);
    p.DrawSprite(c.rect, sprite, c.uv, c.tint);
    const auto tint = c.tint.ToBytes();
    const int firstColumn = int(std::lround(c.uv.xMin * 37));
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 64; ++x) {
        const PixelRect in = PixelRect::Intersect(c.rect, c.clip);
        const bool covered = x >= in.xMin && x < in.xMax && y >= in.yMin && y < in.yMax;
        Rgba8 want = before.Pixel(x, y);
        if (covered) {
          const int tx = firstColumn + x - int(c.rect.xMin);
          const int ty = 4 - (y - int(c.rect.yMin));
          const std::uint8_t* t = sprite.pixels.data() + (ty * 37 + tx) * 4;
          // Each byte times the tint's, rounded.
          std::uint8_t m[4];
          for (int k = 0; k < 4; ++k) m[k] = std::uint8_t((t[k] * tint[k] + 127) / 255);
          want = Unpack(BlendPacked(Pack(want), Pack({m[0], m[1], m[2], m[3]}), m[3]));
        }
        ASSERT_EQ(f.Pixel(x, y), want) << x << "," << y;
      }
    }
  }
}

TEST(PainterTest, TriangleCoversItsInsideWithInterpolatedColours) {
  FrameBuffer f(10, 10);
  f.Clear(kBlack);
  Painter p(f);
  // Either winding fills.
  p.FillTriangle({0, 0}, {0, 10}, {10, 0}, Color::Red(), Color::Red(), Color::Red());
  EXPECT_EQ(f.Pixel(1, 1), kRed);
  EXPECT_EQ(f.Pixel(8, 8), kBlack);
  EXPECT_EQ(CountColour(f, kRed), 55);  // centres with x + y <= 9
  f.Clear(kBlack);
  p.FillTriangle({0, 0}, {10, 0}, {0, 10}, Color::Red(), Color::Blue(), Color::Blue());
  EXPECT_GT(f.Pixel(0, 0).r, 200);
  EXPECT_GT(f.Pixel(8, 0).b, 150);
}

TEST(PainterTest, MaskCoverageScalesTheColour) {
  FrameBuffer f(4, 4);
  f.Clear(kBlack);
  Painter p(f);
  const std::uint8_t mask[] = {255, 0, 128, 0};  // 2 x 2, rows top to bottom
  p.DrawMask(1, 2, 2, 2, mask, 2, Color::White());
  EXPECT_EQ(f.Pixel(1, 2), (Rgba8{255, 255, 255, 255}));  // top left of the mask
  EXPECT_EQ(f.Pixel(2, 2), kBlack);
  EXPECT_EQ(f.Pixel(1, 1).r, 128);
  EXPECT_EQ(CountColour(f, kBlack), 14);
}

}  // namespace
}  // namespace eng
