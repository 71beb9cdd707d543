// The row span of a triangle never leaves out a pixel the exact inside test
// takes: random triangles, slivers, near-flat and near-vertical edges, far
// off-screen corners and huge ones, every row of their boxes.
#include "engine/render/triangle_span.h"

#include <gtest/gtest.h>

#include <random>

namespace eng {
namespace {

struct Shape {
  const char* name;
  float spread;  // corner coordinates range
  float sliver;  // 0: free corners; else the third corner lies this close to an edge
};

TEST(TriangleSpanTest, NoPixelInsideIsLeftOut) {
  std::mt19937 random(7);
  const Shape shapes[] = {{"small", 40, 0},         {"screen", 1300, 0}, {"sliver", 1300, 0.01f},
                          {"hairline", 300, 1e-4f}, {"huge", 1e5f, 0},   {"needle", 50, 0.3f}};
  int insideSeen = 0, skipped = 0;
  for (const Shape& shape : shapes) {
    std::uniform_real_distribution<float> at(-shape.spread * 0.2f, shape.spread);
    for (int n = 0; n < 300; ++n) {
      TriangleWeights t;
      t.p = {Vector2{at(random), at(random)}, Vector2{at(random), at(random)}, Vector2{}};
      if (shape.sliver > 0) {
        const float u = std::uniform_real_distribution<float>(0, 1)(random);
        t.p[2] = t.p[0] + (t.p[1] - t.p[0]) * u + Vector2{shape.sliver, -shape.sliver};
      } else {
        t.p[2] = {at(random), at(random)};
      }
      if (n % 7 == 0) t.p[2].y = t.p[0].y;   // a flat edge
      if (n % 11 == 0) t.p[2].x = t.p[1].x;  // an upright edge
      const float area = (t.p[1].x - t.p[0].x) * (t.p[2].y - t.p[0].y) -
                         (t.p[1].y - t.p[0].y) * (t.p[2].x - t.p[0].x);
      if (std::fabs(area) < 1e-12f) continue;
      t.inv = 1.0f / area;
      // The screen part of its box, as the rasteriser clips it.
      const int x0 = std::max(0, int(std::ceil(std::min({t.p[0].x, t.p[1].x, t.p[2].x}) - 0.5f)));
      const int x1 =
          std::min(1280, int(std::ceil(std::max({t.p[0].x, t.p[1].x, t.p[2].x}) - 0.5f)));
      const int y0 = std::max(0, int(std::ceil(std::min({t.p[0].y, t.p[1].y, t.p[2].y}) - 0.5f)));
      const int y1 = std::min(720, int(std::ceil(std::max({t.p[0].y, t.p[1].y, t.p[2].y}) - 0.5f)));
      for (int y = y0; y < y1; ++y) {
        int from = x0, to = x1;
        t.RowSpan(y + 0.5f, from, to);
        ASSERT_LE(x0, from);
        ASSERT_LE(to, x1);
        for (int x = x0; x < x1; ++x) {
          const auto w = t.At(x + 0.5f, y + 0.5f);
          const bool inside = w[0] >= 0 && w[1] >= 0 && w[2] >= 0;
          insideSeen += inside;
          if (x < from || x >= to) {
            ++skipped;
            ASSERT_FALSE(inside) << shape.name << " #" << n << " row " << y << " column " << x;
          }
        }
      }
    }
  }
  EXPECT_GT(insideSeen, 10000);
  EXPECT_GT(skipped, insideSeen) << "the span spares most of the boxes";
}

}  // namespace
}  // namespace eng
