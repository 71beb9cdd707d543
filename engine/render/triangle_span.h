#pragma once
// The scene rasteriser's per-pixel test and the row span that spares it most
// of a triangle's bounding box: the barycentric weights of a pixel centre, and
// for one row the columns outside which no pixel can pass that test (the span
// is wider than the triangle, never narrower).
#include <algorithm>
#include <array>
#include <cmath>

#include "engine/math/vector2.h"

namespace eng {

struct TriangleWeights {
  std::array<Vector2, 3> p;
  float inv = 0;  // 1 / the doubled signed area

  // Weights of corners 0, 1, 2 at (px, py); all non-negative inside.
  std::array<float, 3> At(float px, float py) const {
    const float w1 = ((px - p[0].x) * (p[2].y - p[0].y) - (py - p[0].y) * (p[2].x - p[0].x)) * inv;
    const float w2 = ((p[1].x - p[0].x) * (py - p[0].y) - (p[1].y - p[0].y) * (px - p[0].x)) * inv;
    return {1.0f - w1 - w2, w1, w2};
  }

  // Narrows [from, to) (columns of row centre py) to those that may be
  // inside. Each weight is linear along the row; its zero is found from the
  // first column and the span kept well wide of any rounding.
  void RowSpan(float py, int& from, int& to) const {
    const int x0 = from, x1 = to;
    const float base = x0 + 0.5f;
    const std::array<float, 3> at = At(base, py);
    const float slope1 = (p[2].y - p[0].y) * inv, slope2 = -(p[1].y - p[0].y) * inv;
    const float slopes[3] = {-(slope1 + slope2), slope1, slope2};
    const float lo = float(x0) - 4, hi = float(x1) + 4;
    for (int e = 0; e < 3 && from < to; ++e) {
      const float k = slopes[e];
      if (k == 0.0f) continue;              // constant along the row: the exact test decides
      const float root = base - at[e] / k;  // where the weight crosses 0
      const float error = 1e-5f * (std::fabs(at[e]) + std::fabs(k) * float(x1 - x0) + 1.0f);
      const float pad = 2.0f + error / std::fabs(k);
      if (!std::isfinite(root) || !std::isfinite(pad)) continue;
      if (k > 0) {
        from = std::max(from, int(std::floor(std::clamp(root - 0.5f - pad, lo, hi))));
      } else {
        to = std::min(to, int(std::ceil(std::clamp(root - 0.5f + pad, lo, hi))) + 1);
      }
    }
    from = std::max(from, x0);
    to = std::min(to, x1);
  }
};

}  // namespace eng
