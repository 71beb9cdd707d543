#include "engine/render/painter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/render/pixel_rows.h"

namespace eng {
namespace {

struct Bytes {
  int r, g, b, a;
};

Bytes ToInts(Color c) {
  const auto v = c.ToBytes();
  return {v[0], v[1], v[2], v[3]};
}

int Mul255(int x, int y) {
  return (x * y + 127) / 255;
}

}  // namespace

PixelRect PixelRect::Intersect(PixelRect a, PixelRect b) {
  return {std::max(a.xMin, b.xMin), std::max(a.yMin, b.yMin), std::min(a.xMax, b.xMax),
          std::min(a.yMax, b.yMax)};
}

Painter::Painter(FrameBuffer& target) : target_(&target) {
  ResetClip();
}

void Painter::ResetClip() {
  clip_ = {0, 0, float(target_->width()), float(target_->height())};
}

void Painter::SetClip(PixelRect clip) {
  ResetClip();
  clip_ = PixelRect::Intersect(clip_, clip);
}

bool Painter::Span(PixelRect rect, int& x0, int& y0, int& x1, int& y1) const {
  const PixelRect r = PixelRect::Intersect(rect, clip_);
  if (r.empty()) return false;
  x0 = int(std::ceil(r.xMin - 0.5f));
  y0 = int(std::ceil(r.yMin - 0.5f));
  x1 = int(std::ceil(r.xMax - 0.5f));
  y1 = int(std::ceil(r.yMax - 0.5f));
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, target_->width());
  y1 = std::min(y1, target_->height());
  return x0 < x1 && y0 < y1;
}

void Painter::FillRect(PixelRect rect, Color colour) {
  int x0, y0, x1, y1;
  if (!Span(rect, x0, y0, x1, y1)) return;
  const Bytes c = ToInts(colour);
  if (c.a == 0) return;
  const std::uint32_t src = Pack({std::uint8_t(c.r), std::uint8_t(c.g), std::uint8_t(c.b), 255});
  if (c.a == 255) {
    for (int y = y0; y < y1; ++y) pixels::Fill(target_->Line(y) + x0, std::size_t(x1 - x0), src);
    return;
  }
  // One colour and one weight: the source's share is the same for every pixel.
  const std::uint32_t w = std::uint32_t(c.a + (c.a >> 7));
  for (int y = y0; y < y1; ++y)
    pixels::BlendFill(target_->Line(y) + x0, std::size_t(x1 - x0), src, w);
}

void Painter::DrawSprite(PixelRect rect, const Image& sprite, PixelRect uv, Color tint) {
  if (sprite.empty() || sprite.channels != 4) {
    FillRect(rect, tint);
    return;
  }
  int x0, y0, x1, y1;
  if (!Span(rect, x0, y0, x1, y1)) return;
  const Bytes t = ToInts(tint);
  if (t.a == 0) return;
  // Nearest texel per destination column, computed once.
  static thread_local std::vector<int> columns;
  columns.resize(std::size_t(x1 - x0));
  const float du = uv.width() / rect.width();
  for (int x = x0; x < x1; ++x) {
    const float u = uv.xMin + (x + 0.5f - rect.xMin) * du;
    columns[std::size_t(x - x0)] = std::clamp(int(u * sprite.width), 0, sprite.width - 1);
  }
  // Runs of columns showing the same texel (a magnified sprite repeats each).
  static thread_local std::vector<std::pair<int, int>> runs;  // texel column, length
  runs.clear();
  for (int x = x0; x < x1; ++x) {
    const int c = columns[std::size_t(x - x0)];
    if (!runs.empty() && runs.back().first == c) {
      ++runs.back().second;
    } else {
      runs.emplace_back(c, 1);
    }
  }
  const float dv = uv.height() / rect.height();
  const bool plainTint = t.r == 255 && t.g == 255 && t.b == 255 && t.a == 255;
  // One texel a column, side by side in the sprite (and untinted: direct).
  const bool contiguous =
      runs.size() == std::size_t(x1 - x0) && columns.back() - columns.front() == x1 - x0 - 1;
  const bool direct = plainTint && contiguous;
  const std::uint8_t tint4[4] = {std::uint8_t(t.r), std::uint8_t(t.g), std::uint8_t(t.b),
                                 std::uint8_t(t.a)};
  static thread_local std::vector<std::uint32_t> rowTexels;
  rowTexels.resize(std::size_t(x1 - x0));
  int lastRow = -1;
  bool lastOpaque = false;
  for (int y = y0; y < y1; ++y) {
    const float v = uv.yMin + (y + 0.5f - rect.yMin) * dv;
    const int row = sprite.height - 1 - std::clamp(int(v * sprite.height), 0, sprite.height - 1);
    Rgba8* line = target_->Line(y);
    // A magnified sprite repeats texel rows: an opaque one is the line below again.
    if (row == lastRow && lastOpaque) {
      std::memcpy(static_cast<void*>(line + x0), target_->Line(y - 1) + x0,
                  std::size_t(x1 - x0) * 4);
      continue;
    }
    const std::uint8_t* texels = sprite.pixels.data() + std::size_t(row) * sprite.width * 4;
    const std::size_t count = std::size_t(x1 - x0);
    if (direct) {
      // Untinted at the sprite's own size: the texel row itself is the source.
      const std::uint8_t* from = texels + std::size_t(columns[0]) * 4;
      // Rows with any see-through texel are the common case: stop at the first.
      bool opaque = true;
      for (std::size_t i = 0; i < count && opaque; ++i) opaque = from[i * 4 + 3] == 0xFF;
      if (opaque) {
        std::memcpy(static_cast<void*>(line + x0), from, count * 4);
      } else {
        pixels::BlendTexels(line + x0, reinterpret_cast<const std::uint32_t*>(from), count);
      }
      lastRow = row;
      lastOpaque = opaque;
      continue;
    }
    // The texels of the row, tinted, then blended (or copied when all opaque).
    std::uint32_t* texelRow = rowTexels.data() - x0;
    std::uint32_t* out = texelRow + x0;
    if (contiguous) {
      std::memcpy(out, texels + std::size_t(columns[0]) * 4, count * 4);
    } else if (runs.size() == count) {
      // Not magnified: one texel a column.
      for (std::size_t i = 0; i < count; ++i) {
        std::memcpy(out + i, texels + std::size_t(columns[i]) * 4, 4);
      }
    } else {
      for (const auto& [c, n] : runs) {
        std::uint32_t v;
        std::memcpy(&v, texels + std::size_t(c) * 4, 4);
        out = std::fill_n(out, n, v);
      }
    }
    if (!plainTint) pixels::Tint(texelRow + x0, count, tint4);
    const std::uint32_t opaque = pixels::AlphaAnd(texelRow + x0, count);
    if (opaque == 0xFF) {
      std::memcpy(static_cast<void*>(line + x0), texelRow + x0, std::size_t(x1 - x0) * 4);
    } else {
      pixels::BlendTexels(line + x0, texelRow + x0, count);
    }
    lastRow = row;
    lastOpaque = opaque == 0xFF;
  }
}

void Painter::FillTriangle(Vector2 a, Vector2 b, Vector2 c, Color ca, Color cb, Color cc) {
  const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  if (area == 0.0f) return;
  const PixelRect box{std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}),
                      std::max({a.x, b.x, c.x}), std::max({a.y, b.y, c.y})};
  int x0, y0, x1, y1;
  if (!Span(box, x0, y0, x1, y1)) return;
  const float inv = 1.0f / area;
  const bool flat = ca == cb && cb == cc;
  const Bytes f = ToInts(ca);
  for (int y = y0; y < y1; ++y) {
    Rgba8* line = target_->Line(y);
    const float py = y + 0.5f;
    for (int x = x0; x < x1; ++x) {
      const float px = x + 0.5f;
      // Barycentric weights of b and c; all three non-negative inside.
      const float wb = ((px - a.x) * (c.y - a.y) - (py - a.y) * (c.x - a.x)) * inv;
      const float wc = ((b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x)) * inv;
      const float wa = 1.0f - wb - wc;
      if (wa < 0 || wb < 0 || wc < 0) continue;
      if (flat) {
        BlendPixel(line[x], f.r, f.g, f.b, f.a);
        continue;
      }
      const Bytes m = ToInts(ca * wa + cb * wb + cc * wc);
      BlendPixel(line[x], m.r, m.g, m.b, m.a);
    }
  }
}

void Painter::DrawMask(int left, int top, int width, int height, const std::uint8_t* coverage,
                       int pitch, Color colour) {
  if (!coverage || width <= 0 || height <= 0) return;
  // Mask row k is screen line top - k.
  const PixelRect area{float(left), float(top - height + 1), float(left + width), float(top + 1)};
  int x0, y0, x1, y1;
  if (!Span(area, x0, y0, x1, y1)) return;
  const Bytes c = ToInts(colour);
  if (c.a == 0) return;
  const std::uint32_t src = Pack({std::uint8_t(c.r), std::uint8_t(c.g), std::uint8_t(c.b), 255});
  for (int y = y0; y < y1; ++y) {
    const std::uint8_t* row = coverage + std::size_t(top - y) * pitch;
    pixels::BlendCoverage(target_->Line(y) + x0, row + (x0 - left), std::size_t(x1 - x0), src, c.a);
  }
}

void Painter::DrawMaskScaled(PixelRect rect, int width, int height, const std::uint8_t* coverage,
                             int pitch, Color colour) {
  if (!coverage || width <= 0 || height <= 0 || rect.empty()) return;
  int x0, y0, x1, y1;
  if (!Span(rect, x0, y0, x1, y1)) return;
  const Bytes c = ToInts(colour);
  if (c.a == 0) return;
  const std::uint32_t src = Pack({std::uint8_t(c.r), std::uint8_t(c.g), std::uint8_t(c.b), 255});
  const float sx = width / rect.width(), sy = height / rect.height();
  for (int y = y0; y < y1; ++y) {
    // Mask row 0 is the rect's top.
    const int row = std::clamp(int((rect.yMax - (y + 0.5f)) * sy), 0, height - 1);
    const std::uint8_t* mask = coverage + std::size_t(row) * pitch;
    Rgba8* line = target_->Line(y);
    for (int x = x0; x < x1; ++x) {
      const int col = std::clamp(int((x + 0.5f - rect.xMin) * sx), 0, width - 1);
      const int cover = mask[col];
      if (cover == 0) continue;
      line[x] = Unpack(BlendPacked(Pack(line[x]), src, Mul255(cover, c.a)));
    }
  }
}

void Painter::DrawTexturedTriangle(const Vector2 (&p)[3], const Color (&c)[3],
                                   const Vector2 (&uv)[3], const Image& sprite) {
  if (sprite.empty() || sprite.channels != 4) {
    FillTriangle(p[0], p[1], p[2], c[0], c[1], c[2]);
    return;
  }
  const Vector2 a = p[0], b = p[1], d = p[2];
  const float area = (b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x);
  if (area == 0.0f) return;
  const PixelRect box{std::min({a.x, b.x, d.x}), std::min({a.y, b.y, d.y}),
                      std::max({a.x, b.x, d.x}), std::max({a.y, b.y, d.y})};
  int x0, y0, x1, y1;
  if (!Span(box, x0, y0, x1, y1)) return;
  const float inv = 1.0f / area;
  for (int y = y0; y < y1; ++y) {
    Rgba8* line = target_->Line(y);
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
      const std::uint8_t* t = sprite.pixels.data() + (std::size_t(ty) * sprite.width + tx) * 4;
      const Bytes m = ToInts(c[0] * wa + c[1] * wb + c[2] * wc);
      BlendPixel(line[x], Mul255(t[0], m.r), Mul255(t[1], m.g), Mul255(t[2], m.b),
                 Mul255(t[3], m.a));
    }
  }
}

}  // namespace eng
