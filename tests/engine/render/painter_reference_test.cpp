// The painter's row-wise drawing gives exactly the pixels of a plain
// pixel-by-pixel painter: sprites at odd sizes and offsets, magnified,
// shrunk and mirrored, with and without what SpriteRows tells of them,
// tinted or not, clipped and cut by the screen's edges; glyph masks at the
// screen's sides, alone and in passes of overlapping copies; textured triangles in one colour
// (rounding ties included) and in interpolated ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "engine/render/painter.h"

namespace eng {
namespace {

using Random = std::mt19937;

int Mul255(int x, int y) {
  return (x * y + 127) / 255;
}

void Blend(Rgba8& pixel, std::uint32_t texel) {
  pixel = Unpack(BlendPacked(Pack(pixel), texel, int(texel >> 24)));
}

// The pixel range whose centres lie in `rect` and `clip`, as the painter's.
bool RefSpan(const FrameBuffer& f, PixelRect rect, PixelRect clip, int& x0, int& y0, int& x1,
             int& y1) {
  clip = PixelRect::Intersect(clip, {0, 0, float(f.width()), float(f.height())});
  const PixelRect r = PixelRect::Intersect(rect, clip);
  if (r.empty()) return false;
  x0 = std::max(int(std::ceil(r.xMin - 0.5f)), 0);
  y0 = std::max(int(std::ceil(r.yMin - 0.5f)), 0);
  x1 = std::min(int(std::ceil(r.xMax - 0.5f)), f.width());
  y1 = std::min(int(std::ceil(r.yMax - 0.5f)), f.height());
  return x0 < x1 && y0 < y1;
}

void RefSprite(FrameBuffer& f, PixelRect clip, PixelRect rect, const Image& sprite, PixelRect uv,
               Color tint) {
  int x0, y0, x1, y1;
  if (!RefSpan(f, rect, clip, x0, y0, x1, y1)) return;
  const auto t = tint.ToBytes();
  if (t[3] == 0) return;
  const float du = uv.width() / rect.width(), dv = uv.height() / rect.height();
  for (int y = y0; y < y1; ++y) {
    const float v = uv.yMin + (y + 0.5f - rect.yMin) * dv;
    const int row = sprite.height - 1 - std::clamp(int(v * sprite.height), 0, sprite.height - 1);
    for (int x = x0; x < x1; ++x) {
      const float u = uv.xMin + (x + 0.5f - rect.xMin) * du;
      const int column = std::clamp(int(u * sprite.width), 0, sprite.width - 1);
      std::uint8_t m[4];
      for (int k = 0; k < 4; ++k) m[k] = std::uint8_t(Mul255(sprite.At(column, row, k), t[k]));
      Blend(f.Line(y)[x], Pack({m[0], m[1], m[2], m[3]}));
    }
  }
}

void RefMask(FrameBuffer& f, PixelRect clip, int left, int top, int width, int height,
             const std::vector<std::uint8_t>& coverage, Color colour) {
  int x0, y0, x1, y1;
  const PixelRect area{float(left), float(top - height + 1), float(left + width), float(top + 1)};
  if (!RefSpan(f, area, clip, x0, y0, x1, y1)) return;
  const auto c = colour.ToBytes();
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const int a = Mul255(coverage[std::size_t((top - y) * width + (x - left))], c[3]);
      Rgba8& d = f.Line(y)[x];
      d = Unpack(BlendPacked(Pack(d), Pack({c[0], c[1], c[2], 255}), a));
    }
  }
}

void RefTexturedTriangle(FrameBuffer& f, PixelRect clip, const Vector2 (&p)[3], const Color (&c)[3],
                         const Vector2 (&uv)[3], const Image& sprite) {
  const Vector2 a = p[0], b = p[1], d = p[2];
  const float area = (b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x);
  if (area == 0.0f) return;
  const PixelRect box{std::min({a.x, b.x, d.x}), std::min({a.y, b.y, d.y}),
                      std::max({a.x, b.x, d.x}), std::max({a.y, b.y, d.y})};
  int x0, y0, x1, y1;
  if (!RefSpan(f, box, clip, x0, y0, x1, y1)) return;
  const float inv = 1.0f / area;
  for (int y = y0; y < y1; ++y) {
    const float py = y + 0.5f;
    for (int x = x0; x < x1; ++x) {
      const float px = x + 0.5f;
      const float wb = ((px - a.x) * (d.y - a.y) - (py - a.y) * (d.x - a.x)) * inv;
      const float wc = ((b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x)) * inv;
      const float wa = 1.0f - wb - wc;
      if (wa < 0 || wb < 0 || wc < 0) continue;
      const float u = uv[0].x * wa + uv[1].x * wb + uv[2].x * wc;
      const float v = uv[0].y * wa + uv[1].y * wb + uv[2].y * wc;
      const int tx = std::clamp(int(u * sprite.width), 0, sprite.width - 1);
      const int ty = sprite.height - 1 - std::clamp(int(v * sprite.height), 0, sprite.height - 1);
      const auto m = (c[0] * wa + c[1] * wb + c[2] * wc).ToBytes();
      std::uint8_t out[4];
      for (int k = 0; k < 4; ++k) out[k] = std::uint8_t(Mul255(sprite.At(tx, ty, k), m[k]));
      Blend(f.Line(y)[x], Pack({out[0], out[1], out[2], out[3]}));
    }
  }
}

// Varied opaque pixels.
FrameBuffer Backdrop(Random& random) {
  FrameBuffer f(71, 29);
  for (int y = 0; y < f.height(); ++y) {
    for (Rgba8* p = f.Line(y); p != f.Line(y) + f.width(); ++p) {
      *p = Unpack(std::uint32_t(random()) | 0xFF000000u);
    }
  }
  return f;
}

// A sprite as the HUD's are: see-through around a disc, opaque rows through
// its middle, every other alpha elsewhere.
Image Sprite(int width, int height, Random& random) {
  Image s{width, height, 4, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const float dx = (x + 0.5f) / width - 0.5f, dy = (y + 0.5f) / height - 0.5f;
      int alpha = int(random() % 256);
      if (dx * dx + dy * dy > 0.2f) alpha = 0;
      if (y == height / 2 || y == 0) alpha = 255;
      if (random() % 4 == 0 && alpha != 0) alpha = 255;
      s.pixels.insert(s.pixels.end(), {std::uint8_t(random()), std::uint8_t(random()),
                                       std::uint8_t(random()), std::uint8_t(alpha)});
    }
  }
  return s;
}

void ExpectSamePixels(const FrameBuffer& got, const FrameBuffer& want, int caseIndex) {
  for (int y = 0; y < want.height(); ++y) {
    for (int x = 0; x < want.width(); ++x) {
      ASSERT_EQ(Pack(got.Pixel(x, y)), Pack(want.Pixel(x, y)))
          << "case " << caseIndex << " pixel " << x << "," << y;
    }
  }
}

TEST(PainterReferenceTest, SpritesMatchThePixelByPixelPainter) {
  Random random(7);
  const Image sprites[] = {Sprite(1, 1, random), Sprite(5, 3, random), Sprite(13, 7, random),
                           Sprite(37, 9, random), Sprite(64, 17, random)};
  const Color tints[] = {Color::White(), Color::FromBytes(255, 255, 255, 128),
                         Color::FromBytes(250, 133, 133, 199), Color{1, 1, 1, 0.5f},
                         Color::FromBytes(200, 90, 255)};
  const PixelRect clips[] = {{0, 0, 71, 29}, {5.5f, 3, 40, 20}, {-10, -10, 200, 200}};
  int index = 0;
  for (const Image& sprite : sprites) {
    const SpriteRows rows = SpriteRows::Of(sprite);
    const float w = float(sprite.width), h = float(sprite.height);
    struct Place {
      PixelRect rect, uv;
    };
    const Place places[] = {
        {{3, 2, 3 + w, 2 + h}, {0, 0, 1, 1}},                     // at its own size
        {{-4, -3, -4 + w, -3 + h}, {0, 0, 1, 1}},                 // off the bottom left
        {{71 - w + 5, 29 - h + 2, 76, 31}, {0, 0, 1, 1}},         // off the top right
        {{2.3f, 1.7f, 2.3f + w, 1.7f + h}, {0, 0, 1, 1}},         // between pixels
        {{1, 1, 1 + w * 2.5f, 1 + h * 1.5f}, {0, 0, 1, 1}},       // magnified
        {{4, 0, 4 + w, h * 2.5f}, {0, 0, 1, 1}},                  // stretched up only
        {{0, 0, w * 0.6f + 1, h * 0.7f + 1}, {0, 0, 1, 1}},       // shrunk
        {{6, 4, 6 + w * 0.6f, 4 + h}, {0, 0, 0.6f, 1}},           // part of it
        {{6, 4, 6 + w, 4 + h}, {1, 0, 0, 1}},                     // mirrored
        {{10, 2, 10 + w, 2 + h * 0.5f}, {0.25f, 0.5f, 1.25f, 1}}  // beyond its side
    };
    for (const Place& place : places) {
      for (Color tint : tints) {
        for (PixelRect clip : clips) {
          for (const SpriteRows* given : {static_cast<const SpriteRows*>(nullptr), &rows}) {
            FrameBuffer want = Backdrop(random);
            FrameBuffer got = want;
            RefSprite(want, clip, place.rect, sprite, place.uv, tint);
            Painter painter(got);
            painter.SetClip(clip);
            painter.DrawSprite(place.rect, sprite, place.uv, tint, given);
            ExpectSamePixels(got, want, index);
            ++index;
          }
        }
      }
    }
  }
}

TEST(PainterReferenceTest, SpriteRowsTellWhereEachRowShows) {
  Image sprite{5, 3, 4, {}};
  const std::uint8_t alphas[] = {0,   7,   0,   255, 0,  // shows from column 1 to 3
                                 0,   0,   0,   0,   0,  // nothing shows
                                 255, 255, 255, 255, 255};
  for (std::uint8_t a : alphas) sprite.pixels.insert(sprite.pixels.end(), {1, 2, 3, a});
  const SpriteRows rows = SpriteRows::Of(sprite);
  ASSERT_EQ(rows.rows.size(), 3u);
  EXPECT_EQ(rows.rows[0].first, 1);
  EXPECT_EQ(rows.rows[0].last, 4);
  EXPECT_FALSE(rows.rows[0].opaque);
  EXPECT_EQ(rows.rows[1].first, rows.rows[1].last);
  EXPECT_EQ(rows.rows[2].first, 0);
  EXPECT_EQ(rows.rows[2].last, 5);
  EXPECT_TRUE(rows.rows[2].opaque);
}

TEST(PainterReferenceTest, GlyphMasksMatchThePixelByPixelPainter) {
  Random random(11);
  const Color colours[] = {Color::White(), Color::FromBytes(250, 133, 133, 199),
                           Color{0, 0, 0, 0.85f}};
  struct Case {
    int left, top, width, height;
    PixelRect clip;
  };
  const Case cases[] = {
      {3, 20, 7, 9, {0, 0, 71, 29}},       // short rows, padded
      {0, 28, 16, 12, {0, 0, 71, 29}},     // whole groups of eight
      {-3, 10, 11, 8, {0, 0, 71, 29}},     // off the left side
      {62, 12, 11, 8, {0, 0, 71, 29}},     // off the right side: no room to pad
      {66, 12, 5, 6, {0, 0, 71, 29}},      // ends at the right side
      {60, 12, 9, 6, {0, 0, 71, 29}},      // padding would pass the right side
      {2, 27, 65, 4, {0, 0, 71, 29}},      // longer than a padded row
      {1, 5, 1, 3, {0, 0, 71, 29}},        // one column
      {4, 25, 13, 20, {6.5f, 3, 14, 22}},  // clipped on all sides
  };
  int index = 0;
  for (const Case& c : cases) {
    std::vector<std::uint8_t> coverage(std::size_t(c.width * c.height));
    for (std::uint8_t& v : coverage) {
      const unsigned r = random() % 4;
      v = r == 0 ? 0 : r == 1 ? 255 : std::uint8_t(random());
    }
    for (Color colour : colours) {
      FrameBuffer want = Backdrop(random);
      FrameBuffer got = want;
      RefMask(want, c.clip, c.left, c.top, c.width, c.height, coverage, colour);
      Painter painter(got);
      painter.SetClip(c.clip);
      painter.DrawMask(c.left, c.top, c.width, c.height, coverage.data(), c.width, colour);
      ExpectSamePixels(got, want, index);
      ++index;
    }
  }
}

TEST(PainterReferenceTest, MaskCopiesAreTheMasksDrawnInTurn) {
  Random random(3);
  using Place = Painter::MaskPlace;
  struct Case {
    int width, height;
    std::vector<Place> places;
    PixelRect clip;
  };
  // An outline's eight copies around a glyph, one pixel and two apart.
  const auto around = [](int left, int top, int d) {
    std::vector<Place> p;
    for (int dy : {-d, 0, d}) {
      for (int dx : {-d, 0, d}) {
        if (dx != 0 || dy != 0) p.push_back({left + dx, top + dy});
      }
    }
    return p;
  };
  const Case cases[] = {
      {9, 12, around(10, 20, 1), {0, 0, 71, 29}},
      {13, 15, around(30, 16, 2), {0, 0, 71, 29}},
      {9, 12, around(0, 5, 1), {0, 0, 71, 29}},            // off the bottom left
      {9, 12, around(63, 28, 2), {0, 0, 71, 29}},          // off the top right
      {9, 12, around(20, 20, 1), {22.5f, 12, 30, 19.5f}},  // clipped
      {5, 4, {{3, 9}, {40, 20}}, {0, 0, 71, 29}},          // far apart
      {66, 6, around(3, 14, 2), {0, 0, 71, 29}},           // longer than a row kept
      {6,
       6,
       [] {  // more copies than kept
         std::vector<Place> p;
         for (int k = 0; k < 11; ++k) p.push_back({10 + k % 3, 15 + k % 4});
         return p;
       }(),
       {0, 0, 71, 29}},
  };
  int index = 0;
  for (const Case& c : cases) {
    std::vector<std::uint8_t> coverage(std::size_t(c.width * c.height));
    for (std::uint8_t& v : coverage) {
      const unsigned r = random() % 3;
      v = r == 0 ? 0 : r == 1 ? 255 : std::uint8_t(random());
    }
    for (Color colour : {Color{0, 0, 0, 0.85f}, Color{0.89f, 0, 0, 0.45f * 0.78f}}) {
      FrameBuffer want = Backdrop(random);
      FrameBuffer got = want;
      for (const Place& p : c.places) {
        RefMask(want, c.clip, p.left, p.top, c.width, c.height, coverage, colour);
      }
      Painter copies(got);
      copies.SetClip(c.clip);
      copies.DrawMaskCopies(c.places.data(), int(c.places.size()), c.width, c.height,
                            coverage.data(), c.width, colour);
      ExpectSamePixels(got, want, index);
      ++index;
    }
  }
}

TEST(PainterReferenceTest, MaskPassesAreTheMasksDrawnInTurn) {
  Random random(13);
  using Layer = Painter::MaskLayer;
  // A line of glyphs with an outline: eight copies of each glyph offset by
  // offset (so copies of neighbours cover each other), then the glyphs.
  struct Case {
    int count;       // glyphs
    int x, y;        // the first glyph's place
    int advance, d;  // pen advance and outline width
    PixelRect clip;
    int wider = 0;  // added to every glyph's width
  };
  const Case cases[] = {
      {5, 3, 20, 6, 1, {0, 0, 71, 29}},         // copies reaching the neighbours'
      {3, 10, 15, 14, 2, {0, 0, 71, 29}},       // apart, only their own copies meet
      {6, -5, 8, 7, 1, {0, 0, 71, 29}},         // off the left side and the bottom
      {4, 50, 30, 6, 2, {0, 0, 71, 29}},        // off the right side and the top
      {4, 57, 20, 3, 1, {0, 0, 71, 29}},        // the last group short of the line's end
      {7, 1, 18, 9, 2, {12.5f, 6, 40, 21.5f}},  // clipped on all sides
      {1, 30, 14, 0, 1, {0, 0, 71, 29}},        // one glyph
      {12, 0, 25, 6, 1, {0, 0, 71, 29}},        // longer than the line
      {3, 2, 16, 20, 2, {0, 0, 71, 29}, 14},    // each glyph across several columns of eight
      {1, 60, 20, 0, 1, {0, 0, 71, 29}, 3},     // reaching into the line's last (short) eight
  };
  const Color colours[][2] = {{Color{0, 0, 0, 0.85f}, Color::White()},
                              {Color{0.89f, 0, 0, 0.45f * 0.78f}, Color{1, 0.5f, 0.5f, 0.78f}},
                              {Color{0, 0, 0, 0}, Color::FromBytes(250, 133, 133, 199)}};
  int index = 0, plans = 0;
  for (const Case& c : cases) {
    // Glyphs of odd sizes, some empty.
    std::vector<std::vector<std::uint8_t>> coverages;
    std::vector<Layer> glyphs;
    for (int g = 0; g < c.count; ++g) {
      const int w = 3 + int(random() % 9) + c.wider, h = 4 + int(random() % 10);
      std::vector<std::uint8_t> coverage(std::size_t(w * h));
      for (std::uint8_t& v : coverage) {
        const unsigned r = random() % 3;
        v = r == 0 ? 0 : r == 1 ? 255 : std::uint8_t(random());
      }
      if (g == 2) std::fill(coverage.begin(), coverage.end(), 0);
      coverages.push_back(std::move(coverage));
      glyphs.push_back({c.x + g * c.advance, c.y + int(random() % 3), w, h, nullptr, w});
    }
    for (std::size_t g = 0; g < glyphs.size(); ++g) glyphs[g].coverage = coverages[g].data();
    std::vector<Layer> copies;
    for (int dy : {-c.d, 0, c.d}) {
      for (int dx : {-c.d, 0, c.d}) {
        if (dx == 0 && dy == 0) continue;
        for (Layer copy : glyphs) {
          copy.left += dx;
          copy.top += dy;
          copies.push_back(copy);
        }
      }
    }
    for (const auto& colour : colours) {
      FrameBuffer want = Backdrop(random);
      FrameBuffer got = want;
      for (const Layer& l : copies) {
        RefMask(want, c.clip, l.left, l.top, l.width, l.height,
                std::vector<std::uint8_t>(l.coverage, l.coverage + l.width * l.height), colour[0]);
      }
      for (const Layer& l : glyphs) {
        RefMask(want, c.clip, l.left, l.top, l.width, l.height,
                std::vector<std::uint8_t>(l.coverage, l.coverage + l.width * l.height), colour[1]);
      }
      const Painter::MaskPass passes[] = {{copies.data(), copies.size(), colour[0]},
                                          {glyphs.data(), glyphs.size(), colour[1]}};
      const FrameBuffer backdrop = got;
      Painter painter(got);
      painter.SetClip(c.clip);
      painter.DrawMaskPasses(passes, 2);
      ExpectSamePixels(got, want, index);
      // The same passes kept as a plan: made where every mask lies inside the
      // clip, it draws the same pixels there, and moved by whole pixels it
      // draws what the moved masks draw.
      Painter::MaskPlan plan;
      int left = 0, bottom = 0;
      FrameBuffer planned = backdrop;
      Painter planner(planned);
      planner.SetClip(c.clip);
      if (planner.PlanMaskPasses(passes, 2, plan, left, bottom)) {
        ++plans;
        ASSERT_TRUE(planner.DrawMaskPlan(plan, left, bottom));
        ExpectSamePixels(planned, want, index);
        for (const auto& [dx, dy] : {std::pair{1, 0}, {-3, 2}, {5, -1}}) {
          std::vector<Layer> movedCopies = copies, movedGlyphs = glyphs;
          for (auto* list : {&movedCopies, &movedGlyphs}) {
            for (Layer& l : *list) l.left += dx, l.top += dy;
          }
          const Painter::MaskPass moved[] = {{movedCopies.data(), movedCopies.size(), colour[0]},
                                             {movedGlyphs.data(), movedGlyphs.size(), colour[1]}};
          FrameBuffer direct = backdrop, fromPlan = backdrop;
          Painter directPainter(direct), planPainter(fromPlan);
          directPainter.SetClip(c.clip);
          planPainter.SetClip(c.clip);
          directPainter.DrawMaskPasses(moved, 2);
          if (!planPainter.DrawMaskPlan(plan, left + dx, bottom + dy)) {
            // Moved out of the clip: nothing drawn, the direct way serves.
            ExpectSamePixels(fromPlan, backdrop, index);
            continue;
          }
          ExpectSamePixels(fromPlan, direct, index);
        }
      } else {
        ExpectSamePixels(planned, backdrop, index);
      }
      ++index;
    }
  }
  EXPECT_GE(plans, 12) << "most cases lie inside the clip and are planned";
}

TEST(PainterReferenceTest, TexturedTrianglesMatchThePixelByPixelPainter) {
  Random random(5);
  const Image sprite = Sprite(16, 16, random);
  const Color half{0.5f, 0.5f, 0.5f, 0.5f};  // every channel a rounding tie
  const Color tie{1.5f / 255, 0.5f, 254.5f / 255, 1};
  const Color plain = Color::FromBytes(200, 90, 255, 180);
  const Color corners[][3] = {
      {Color::White(), Color::White(), Color::White()},
      {plain, plain, plain},
      {half, half, half},
      {tie, tie, tie},
      {Color::Red(), Color::Blue(), Color{0, 1, 0, 0.3f}},
      {Color{2, -1, 0.5f, 1.5f}, Color{2, -1, 0.5f, 1.5f}, Color{2, -1, 0.5f, 1.5f}},
  };
  const PixelRect clips[] = {{0, 0, 71, 29}, {10, 5, 30, 20}};
  int index = 0;
  for (int n = 0; n < 40; ++n) {
    // A rotated quad's two halves, and triangles across the screen's edges.
    Vector2 p[3];
    for (Vector2& v : p) {
      v = {float(int(random() % 900)) / 10 - 10, float(int(random() % 400)) / 10 - 5};
    }
    if (n % 5 == 0) p[2] = p[1];  // no area
    const Vector2 uv[3] = {{0, 0}, {1, 0.25f}, {0.4f, 1}};
    for (const auto& c : corners) {
      for (PixelRect clip : clips) {
        FrameBuffer want = Backdrop(random);
        FrameBuffer got = want;
        RefTexturedTriangle(want, clip, p, c, uv, sprite);
        Painter painter(got);
        painter.SetClip(clip);
        painter.DrawTexturedTriangle(p, c, uv, sprite);
        ExpectSamePixels(got, want, index);
        ++index;
      }
    }
  }
}

TEST(PainterReferenceTest, OneColourTrianglesOnPixelCentresMatchThePixelByPixelPainter) {
  // Corners on pixel centres and edges put pixel centres on the triangles'
  // sides (a weight of exactly 0) and texel coordinates on texel edges: the
  // row-wise loop must decide and pick each of them as the plain one does.
  Random random(17);
  const Image sprite = Sprite(8, 8, random);
  const Color plain = Color::FromBytes(200, 90, 255, 180);
  int index = 0;
  for (int n = 0; n < 300; ++n) {
    Vector2 p[3], uv[3];
    for (Vector2& v : p) {
      v = {float(int(random() % 180)) / 2 - 8, float(int(random() % 70)) / 2 - 3};
    }
    for (Vector2& t : uv) t = {float(random() % 9) / 8, float(random() % 9) / 8};
    const Color colour = n % 2 ? plain : Color::White();
    const Color corners[3] = {colour, colour, colour};
    FrameBuffer want = Backdrop(random);
    FrameBuffer got = want;
    const PixelRect clip{0, 0, 71, 29};
    RefTexturedTriangle(want, clip, p, corners, uv, sprite);
    Painter painter(got);
    painter.DrawTexturedTriangle(p, corners, uv, sprite);
    ExpectSamePixels(got, want, index);
    ++index;
  }
}

}  // namespace
}  // namespace eng
