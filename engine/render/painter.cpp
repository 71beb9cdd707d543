#include "engine/render/painter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/render/pixel_rows.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define AEROLARK_WIDE_TRIANGLES 1
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// True when every channel of `c`, as ToBytes scales it, lies well away from
// a rounding tie: a sum of its shares by weights adding up to one (to float
// rounding, a few parts in ten million) rounds to the same bytes as `c`.
bool ClearOfRoundingTies(Color c) {
  for (float v : {c.r, c.g, c.b, c.a}) {
    if (!std::isfinite(v)) return false;
    const float scaled = std::clamp(v, 0.0f, 1.0f) * 255.0f;
    if (std::fabs(scaled - std::floor(scaled) - 0.5f) < 0.01f) return false;
  }
  return true;
}

// The blend weights (pixels::CoverageWeight) of `width` coverage bytes
// scaled by alpha as DrawMask scales them: round(v * alpha / 255), as
// (v + v / 256) / 256 with v = product + 128; eight bytes a step. `readable`
// bytes (at least `width`) may be read from `from`; `to` has room for
// weights up to the next multiple of eight, and those past `width` are 0.
void CoverageWeights(const std::uint8_t* from, std::uint16_t* to, int width, int readable,
                     std::uint16_t alpha) {
  int x = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), scale = _mm_set1_epi16(short(alpha)),
                half = _mm_set1_epi16(128), lanes = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
  const bool whole = alpha == 255;  // round(v * 255 / 255) is v
  for (; x + 8 <= readable && x < width; x += 8) {
    __m128i a =
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + x)), zero);
    // Columns past the width weigh nothing.
    a = _mm_and_si128(a, _mm_cmpgt_epi16(_mm_set1_epi16(short(width - x)), lanes));
    if (!whole) {
      const __m128i v = _mm_add_epi16(_mm_mullo_epi16(a, scale), half);
      a = _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
    }
    const __m128i w = _mm_add_epi16(a, _mm_srli_epi16(a, 7));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), _mm_add_epi16(w, w));
  }
#endif
  for (; x < width; ++x) {
    const auto v = std::uint16_t(from[x] * alpha + 128);
    to[x] = pixels::CoverageWeight(std::uint8_t(std::uint16_t(v + (v >> 8)) >> 8));
  }
}

// Asks for the cache lines of `count` pixels from `p`, to be written: a
// frame gone cold costs a wait on each line's first touch, and a stride of
// a whole frame line between rows is more than the processor guesses.
constexpr int kLinesAhead = 2;
inline void PrefetchPixels(const Rgba8* p, std::size_t count) {
  const auto* bytes = reinterpret_cast<const char*>(p);
  for (std::size_t i = 0; i < count * 4; i += 64) __builtin_prefetch(bytes + i, 1);
  __builtin_prefetch(bytes + count * 4 - 1, 1);
}

#if defined(AEROLARK_WIDE_TRIANGLES)
bool HasWideVectors() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

// What a textured triangle in one colour keeps fixed along a row: the terms
// of the pixel loop's sums that do not change with the column.
struct TriangleRow {
  float ax, dyAy, byAy, rowB, rowC, inv;
  float u[3], v[3];
  float width, height;
  int lastColumn, lastRow, spriteWidth;
};

// The pixel loop of DrawTexturedTriangle eight columns a step from x0 for
// `steps` steps, the same sums in the same order lane by lane (multiplies
// and adds apart, never fused): each column's texel, or 0 outside (and at
// `end` and past it). Gives the first and last columns inside (first > last
// when none).
__attribute__((target("avx2"))) void TriangleTexelsWide(const TriangleRow& r, const void* texels,
                                                        int x0, int steps, int end,
                                                        std::uint32_t* out, int& first, int& last) {
  const __m256 ax = _mm256_set1_ps(r.ax), dyAy = _mm256_set1_ps(r.dyAy),
               byAy = _mm256_set1_ps(r.byAy), rowB = _mm256_set1_ps(r.rowB),
               rowC = _mm256_set1_ps(r.rowC), inv = _mm256_set1_ps(r.inv);
  const __m256 one = _mm256_set1_ps(1.0f), half = _mm256_set1_ps(0.5f), zero = _mm256_setzero_ps();
  const __m256 u0 = _mm256_set1_ps(r.u[0]), u1 = _mm256_set1_ps(r.u[1]),
               u2 = _mm256_set1_ps(r.u[2]);
  const __m256 v0 = _mm256_set1_ps(r.v[0]), v1 = _mm256_set1_ps(r.v[1]),
               v2 = _mm256_set1_ps(r.v[2]);
  const __m256 width = _mm256_set1_ps(r.width), height = _mm256_set1_ps(r.height);
  const __m256i lastColumn = _mm256_set1_epi32(r.lastColumn),
                lastRow = _mm256_set1_epi32(r.lastRow),
                spriteWidth = _mm256_set1_epi32(r.spriteWidth), none = _mm256_setzero_si256();
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i lastX = _mm256_set1_epi32(end - 1);
  for (int s = 0; s < steps; ++s) {
    const int x = x0 + s * 8;
    const __m256i columns = _mm256_add_epi32(_mm256_set1_epi32(x), lanes);
    const __m256 px = _mm256_add_ps(_mm256_cvtepi32_ps(columns), half);
    const __m256 fromA = _mm256_sub_ps(px, ax);
    const __m256 wb = _mm256_mul_ps(_mm256_sub_ps(_mm256_mul_ps(fromA, dyAy), rowB), inv);
    const __m256 wc = _mm256_mul_ps(_mm256_sub_ps(rowC, _mm256_mul_ps(byAy, fromA)), inv);
    const __m256 wa = _mm256_sub_ps(_mm256_sub_ps(one, wb), wc);
    const __m256 outside = _mm256_or_ps(
        _mm256_or_ps(
            _mm256_or_ps(_mm256_cmp_ps(wa, zero, _CMP_LT_OQ), _mm256_cmp_ps(wb, zero, _CMP_LT_OQ)),
            _mm256_cmp_ps(wc, zero, _CMP_LT_OQ)),
        _mm256_castsi256_ps(_mm256_cmpgt_epi32(columns, lastX)));
    const int inside = ~_mm256_movemask_ps(outside) & 0xFF;
    if (inside == 0) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + s * 8), none);
      continue;
    }
    first = std::min(first, x + __builtin_ctz(unsigned(inside)));
    last = x + 31 - __builtin_clz(unsigned(inside)) + 1;
    const __m256 u = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(u0, wa), _mm256_mul_ps(u1, wb)),
                                   _mm256_mul_ps(u2, wc));
    const __m256 v = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(v0, wa), _mm256_mul_ps(v1, wb)),
                                   _mm256_mul_ps(v2, wc));
    const __m256i tx = _mm256_min_epi32(
        _mm256_max_epi32(_mm256_cvttps_epi32(_mm256_mul_ps(u, width)), none), lastColumn);
    const __m256i ty = _mm256_sub_epi32(
        lastRow,
        _mm256_min_epi32(_mm256_max_epi32(_mm256_cvttps_epi32(_mm256_mul_ps(v, height)), none),
                         lastRow));
    const __m256i index = _mm256_add_epi32(_mm256_mullo_epi32(ty, spriteWidth), tx);
    const __m256i got = _mm256_mask_i32gather_epi32(
        none, static_cast<const int*>(texels), index,
        _mm256_castps_si256(_mm256_xor_ps(outside, _mm256_castsi256_ps(_mm256_set1_epi32(-1)))), 4);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + s * 8), got);
  }
}
#endif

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
  if (x0 >= x1 || y0 >= y1) return false;
  // Every drawing call writes only within its span.
  target_->Touch(x0, y0, x1, y1);
  return true;
}

void Painter::FillRect(PixelRect rect, Color colour) {
  int x0, y0, x1, y1;
  if (!Span(rect, x0, y0, x1, y1)) return;
  const Bytes c = ToInts(colour);
  if (c.a == 0) return;
  const std::uint32_t src = Pack({std::uint8_t(c.r), std::uint8_t(c.g), std::uint8_t(c.b), 255});
  // Lines from the top down go through the frame's memory upwards, the way
  // the processor reads ahead best: a frame gone cold from the caches costs less.
  if (c.a == 255) {
    for (int y = y1 - 1; y >= y0; --y)
      pixels::Fill(target_->Line(y) + x0, std::size_t(x1 - x0), src);
    return;
  }
  // One colour and one weight: the source's share is the same for every pixel.
  const std::uint32_t w = std::uint32_t(c.a + (c.a >> 7));
  for (int y = y1 - 1; y >= y0; --y) {
    if (y - kLinesAhead >= y0)
      PrefetchPixels(target_->Line(y - kLinesAhead) + x0, std::size_t(x1 - x0));
    pixels::BlendFill(target_->Line(y) + x0, std::size_t(x1 - x0), src, w);
  }
}

SpriteRows SpriteRows::Of(const Image& sprite) {
  SpriteRows out;
  if (sprite.empty() || sprite.channels != 4) return out;
  out.rows.resize(std::size_t(sprite.height));
  for (int y = 0; y < sprite.height; ++y) {
    const std::uint8_t* texels = sprite.pixels.data() + std::size_t(y) * sprite.width * 4;
    Row& row = out.rows[std::size_t(y)];
    row.opaque = true;
    for (int x = 0; x < sprite.width; ++x) {
      const std::uint8_t alpha = texels[std::size_t(x) * 4 + 3];
      row.opaque = row.opaque && alpha == 255;
      if (alpha == 0) continue;
      if (row.first == row.last) row.first = x;
      row.last = x + 1;
    }
  }
  return out;
}

void Painter::DrawSprite(PixelRect rect, const Image& sprite, PixelRect uv, Color tint,
                         const SpriteRows* rows) {
  if (sprite.empty() || sprite.channels != 4) {
    FillRect(rect, tint);
    return;
  }
  if (rows && rows->rows.size() != std::size_t(sprite.height)) rows = nullptr;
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
  const std::size_t count = std::size_t(x1 - x0);
  int lastRow = -1;
  bool lastOpaque = false;
  // From the top down, as FillRect goes (the frame's memory upwards).
  for (int y = y1 - 1; y >= y0; --y) {
    if (y - kLinesAhead >= y0) PrefetchPixels(target_->Line(y - kLinesAhead) + x0, count);
    const float v = uv.yMin + (y + 0.5f - rect.yMin) * dv;
    const int row = sprite.height - 1 - std::clamp(int(v * sprite.height), 0, sprite.height - 1);
    Rgba8* line = target_->Line(y);
    // A magnified sprite repeats texel rows: an opaque one is the line above again.
    if (row == lastRow && lastOpaque) {
      std::memcpy(static_cast<void*>(line + x0), target_->Line(y + 1) + x0, count * 4);
      continue;
    }
    lastRow = row;
    lastOpaque = false;
    const std::uint8_t* texels = sprite.pixels.data() + std::size_t(row) * sprite.width * 4;
    // The columns [lo, hi) of [x0, x1) whose texels may show; see-through
    // texels leave their pixels as they are, so the rest are left alone.
    std::size_t lo = 0, hi = count;
    bool knownOpaque = false;
    if (rows) {
      const SpriteRows::Row& shows = rows->rows[std::size_t(row)];
      if (shows.first >= shows.last) continue;
      knownOpaque = shows.opaque;
      if (contiguous) {
        lo = std::size_t(std::clamp(shows.first - columns[0], 0, int(count)));
        hi = std::size_t(std::clamp(shows.last - columns[0], 0, int(count)));
        if (lo >= hi) continue;
      }
    }
    const std::size_t n = hi - lo;
    Rgba8* to = line + x0 + lo;
    if (direct) {
      // Untinted at the sprite's own size: the texel row itself is the source.
      const std::uint8_t* from = texels + std::size_t(columns[0] + int(lo)) * 4;
      // Rows with any see-through texel are the common case: stop at the first.
      bool opaque = knownOpaque;
      if (!rows) {
        opaque = true;
        for (std::size_t i = 0; i < n && opaque; ++i) opaque = from[i * 4 + 3] == 0xFF;
      }
      if (opaque) {
        std::memcpy(static_cast<void*>(to), from, n * 4);
      } else {
        pixels::BlendTexels(to, reinterpret_cast<const std::uint32_t*>(from), n);
      }
      lastOpaque = opaque && n == count;
      continue;
    }
    // A tinted row at the sprite's own size: its texels tinted and blended in one go.
    if (contiguous && !plainTint) {
      const auto* from =
          reinterpret_cast<const std::uint32_t*>(texels + std::size_t(columns[0] + int(lo)) * 4);
      pixels::BlendTintedTexels(to, from, n, tint4);
      lastOpaque = knownOpaque && t.a == 255 && n == count;
      continue;
    }
    // The texels of the row, tinted, then blended (or copied when all opaque).
    std::uint32_t* out = rowTexels.data();
    if (contiguous) {
      std::memcpy(out, texels + std::size_t(columns[0] + int(lo)) * 4, n * 4);
    } else if (runs.size() == count) {
      // Not magnified: one texel a column.
      for (std::size_t i = 0; i < count; ++i) {
        std::memcpy(out + i, texels + std::size_t(columns[i]) * 4, 4);
      }
    } else {
      for (const auto& [c, k] : runs) {
        std::uint32_t texel;
        std::memcpy(&texel, texels + std::size_t(c) * 4, 4);
        out = std::fill_n(out, k, texel);
      }
    }
    if (!plainTint) pixels::Tint(rowTexels.data(), n, tint4);
    const bool opaque =
        (knownOpaque && t.a == 255) || pixels::AlphaAnd(rowTexels.data(), n) == 0xFF;
    if (opaque) {
      std::memcpy(static_cast<void*>(to), rowTexels.data(), n * 4);
    } else {
      pixels::BlendTexels(to, rowTexels.data(), n);
    }
    lastOpaque = opaque && n == count;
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
  const std::size_t count = std::size_t(x1 - x0);
  // A glyph's rows are short: their ends would go pixel by pixel. Rows
  // padded with nothing covered to whole groups of eight blend in wide
  // steps instead, and leave the padding's pixels as they were.
  constexpr std::size_t kGroup = 8, kPadded = 64;
  const std::size_t padded = (count + kGroup - 1) / kGroup * kGroup;
  if (padded != count && padded <= kPadded && x0 + int(padded) <= target_->width()) {
    std::uint8_t row[kPadded] = {};
    for (int y = y1 - 1; y >= y0; --y) {  // from the top down, as FillRect goes
      std::memcpy(row, coverage + std::size_t(top - y) * pitch + (x0 - left), count);
      pixels::BlendCoverage(target_->Line(y) + x0, row, padded, src, c.a);
    }
    return;
  }
  for (int y = y1 - 1; y >= y0; --y) {
    const std::uint8_t* row = coverage + std::size_t(top - y) * pitch;
    pixels::BlendCoverage(target_->Line(y) + x0, row + (x0 - left), count, src, c.a);
  }
}

void Painter::DrawMaskCopies(const MaskPlace* places, int copies, int width, int height,
                             const std::uint8_t* coverage, int pitch, Color colour) {
  if (!coverage || width <= 0 || height <= 0 || copies <= 0) return;
  constexpr int kMostCopies = 8;
  constexpr std::size_t kLongestRow = 128;
  int xMin = places[0].left, xMax = places[0].left + width;
  int yMin = places[0].top - height + 1, yMax = places[0].top + 1;
  for (int k = 1; k < copies; ++k) {
    xMin = std::min(xMin, places[k].left);
    xMax = std::max(xMax, places[k].left + width);
    yMin = std::min(yMin, places[k].top - height + 1);
    yMax = std::max(yMax, places[k].top + 1);
  }
  int x0, y0, x1, y1;
  if (!Span({float(xMin), float(yMin), float(xMax), float(yMax)}, x0, y0, x1, y1)) return;
  const Bytes c = ToInts(colour);
  if (c.a == 0) return;
  const std::size_t count = std::size_t(x1 - x0);
  // Padded as DrawMask pads its rows, where the line has room.
  std::size_t padded = (count + 7) / 8 * 8;
  if (x0 + int(padded) > target_->width()) padded = count;
  if (copies > kMostCopies || padded > kLongestRow) {
    for (int k = 0; k < copies; ++k) {
      DrawMask(places[k].left, places[k].top, width, height, coverage, pitch, colour);
    }
    return;
  }
  const std::uint32_t src = Pack({std::uint8_t(c.r), std::uint8_t(c.g), std::uint8_t(c.b), 255});
  // Each copy's coverage over the row [x0, x0 + padded), nothing where it does not reach.
  std::uint8_t rows[kMostCopies][kLongestRow];
  const std::uint8_t* layers[kMostCopies];
  for (int y = y0; y < y1; ++y) {
    std::size_t used = 0;
    for (int k = 0; k < copies; ++k) {
      const int maskRow = places[k].top - y;
      const int from = std::max(x0, places[k].left), to = std::min(x1, places[k].left + width);
      if (maskRow < 0 || maskRow >= height || from >= to) continue;
      std::uint8_t* row = rows[used];
      std::memset(row, 0, padded);
      std::memcpy(row + (from - x0),
                  coverage + std::size_t(maskRow) * pitch + std::size_t(from - places[k].left),
                  std::size_t(to - from));
      layers[used++] = row;
    }
    if (used > 0)
      pixels::BlendCoverageLayers(target_->Line(y) + x0, layers, used, padded, src, c.a);
  }
}

namespace {

constexpr std::size_t kMostPasses = 4;

bool Drawn(const Painter::MaskLayer& m) {
  return m.coverage && m.width > 0 && m.height > 0;
}

// The masks of `passes` over the pixels [x0, x1) x [y0, y1), column of eight
// by column from x0: visit(gx, n, keep, runs, count, lo, hi) for each column
// any mask reaches, its runs in drawing order with each run's `line` counted
// down from the column's top line hi - 1 (screen lines [lo, hi)); srcs gets
// each pass's colour.
template <class Visit>
void ForMaskColumns(const Painter::MaskPass* passes, std::size_t count, int x0, int y0, int x1,
                    int y1, std::uint32_t (&srcs)[kMostPasses], Visit&& visit) {
  using MaskLayer = Painter::MaskLayer;
  // Each mask once per pass, its coverage scaled by the pass's alpha as
  // DrawMask scales it, as blend weights, each row with eight uncovered
  // columns on both sides: any eight columns the mask reaches are one load.
  struct Scaled {
    const std::uint8_t* coverage;
    int width, height, pitch;
    std::uint32_t pass;
    std::size_t at;  // row 0, column 0 in `padded`
  };
  // A mask to draw and its coverage, scaled.
  struct Placed {
    const MaskLayer* layer;
    std::size_t scaled;
    std::uint32_t pass;
  };
  static thread_local std::vector<Scaled> scaled;
  static thread_local std::vector<std::uint16_t> padded;
  static thread_local std::vector<Placed> placed;  // every mask drawn, in order
  scaled.clear();
  padded.clear();
  placed.clear();
  for (std::size_t p = 0; p < count; ++p) {
    const Bytes c = ToInts(passes[p].colour);
    srcs[p] = Pack({std::uint8_t(c.r), std::uint8_t(c.g), std::uint8_t(c.b), 255});
    if (c.a == 0) continue;
    const auto alpha = std::uint16_t(c.a);
    for (std::size_t k = 0; k < passes[p].count; ++k) {
      const MaskLayer& m = passes[p].layers[k];
      if (!Drawn(m)) continue;
      std::size_t found = scaled.size();
      for (std::size_t i = scaled.size(); i-- > 0 && scaled[i].pass == p;) {
        const Scaled& s = scaled[i];
        if (s.coverage == m.coverage && s.width == m.width && s.height == m.height &&
            s.pitch == m.pitch) {
          found = i;
          break;
        }
      }
      if (found == scaled.size()) {
        const int pitch = m.width + 16;
        scaled.push_back(
            {m.coverage, m.width, m.height, m.pitch, std::uint32_t(p), padded.size() + 8});
        const std::size_t base = padded.size();
        padded.resize(base + std::size_t(pitch) * m.height, 0);
        for (int r = 0; r < m.height; ++r) {
          const std::uint8_t* from = m.coverage + std::size_t(r) * m.pitch;
          // A row's bytes run on into the next row's, up to the mask's end.
          const int readable = r + 1 < m.height ? m.pitch + m.width : m.width;
          CoverageWeights(from, padded.data() + base + std::size_t(r) * pitch + 8, m.width,
                          readable, alpha);
        }
      }
      placed.push_back({&m, found, std::uint32_t(p)});
    }
  }
  // Each column of eight pixels from x0 gets the masks reaching it, in
  // order: every mask is listed under the (at most a few) columns it reaches.
  const int columns = (x1 - x0 + 7) / 8;
  static thread_local std::vector<std::uint32_t> firstOf, listed;
  firstOf.assign(std::size_t(columns) + 1, 0);
  const auto columnsOf = [&](const MaskLayer& m, int& from, int& to) {
    from = m.left > x0 ? (m.left - x0) / 8 : 0;
    to = std::min(columns, (m.left + m.width - x0 + 7) / 8);
  };
  for (const Placed& e : placed) {
    int from, to;
    columnsOf(*e.layer, from, to);
    for (int g = from; g < to; ++g) ++firstOf[std::size_t(g) + 1];
  }
  for (int g = 0; g < columns; ++g) firstOf[std::size_t(g) + 1] += firstOf[std::size_t(g)];
  listed.resize(firstOf.back());
  {
    static thread_local std::vector<std::uint32_t> fill;
    fill.assign(firstOf.begin(), firstOf.end() - 1);
    for (std::size_t i = 0; i < placed.size(); ++i) {
      int from, to;
      columnsOf(*placed[i].layer, from, to);
      for (int g = from; g < to; ++g) listed[fill[std::size_t(g)]++] = std::uint32_t(i);
    }
  }
  // Column by column: the runs of the masks reaching it, in order, each
  // column's lines from the top down (the frame's memory upwards, as
  // FillRect goes).
  static thread_local std::vector<pixels::CoverageRun> runs;
  for (int column = 0; column < columns; ++column) {
    const int gx = x0 + column * 8;
    const int n = std::min(8, x1 - gx);
    // Columns past x1 are left as they are.
    bool keep[8];
    for (int k = 0; k < 8; ++k) keep[k] = k < n;
    runs.clear();
    int lo = y1, hi = y0;
    for (std::uint32_t i = firstOf[std::size_t(column)]; i < firstOf[std::size_t(column) + 1];
         ++i) {
      const Placed& e = placed[listed[i]];
      const MaskLayer& m = *e.layer;
      const Scaled& s = scaled[e.scaled];
      // Screen lines [from, to) of the mask within the clip; line y is mask row top - y.
      const int from = std::max(y0, m.top - m.height + 1), to = std::min(y1, m.top + 1);
      if (from >= to) continue;
      const int pitch = s.width + 16;
      // From line to - 1 down: the mask's rows downwards. `line` is set below.
      const std::uint16_t* first =
          padded.data() + s.at + std::size_t(m.top - (to - 1)) * pitch + (gx - m.left);
      runs.push_back({first, pitch, to, to - from, e.pass});
      lo = std::min(lo, from);
      hi = std::max(hi, to);
    }
    if (runs.empty()) continue;
    // Line k of the column is screen line hi - 1 - k.
    for (pixels::CoverageRun& r : runs) r.line = hi - r.line;
    visit(gx, n, keep, runs.data(), runs.size(), lo, hi);
  }
}

}  // namespace

namespace {

// The masks' reach: false when no mask of a pass with a colour is drawn.
bool MaskReach(const Painter::MaskPass* passes, std::size_t count, int& xMin, int& yMin, int& xMax,
               int& yMax) {
  bool any = false;
  for (std::size_t p = 0; p < count; ++p) {
    if (ToInts(passes[p].colour).a == 0) continue;
    for (std::size_t k = 0; k < passes[p].count; ++k) {
      const Painter::MaskLayer& m = passes[p].layers[k];
      if (!Drawn(m)) continue;
      xMin = any ? std::min(xMin, m.left) : m.left;
      xMax = any ? std::max(xMax, m.left + m.width) : m.left + m.width;
      yMin = any ? std::min(yMin, m.top - m.height + 1) : m.top - m.height + 1;
      yMax = any ? std::max(yMax, m.top + 1) : m.top + 1;
      any = true;
    }
  }
  return any;
}

}  // namespace

void Painter::DrawMaskPasses(const MaskPass* passes, std::size_t count) {
  // The pixels any mask reaches.
  int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  const bool any = MaskReach(passes, count, xMin, yMin, xMax, yMax);
  int x0, y0, x1, y1;
  if (!any || !Span({float(xMin), float(yMin), float(xMax), float(yMax)}, x0, y0, x1, y1)) return;
  if (count > kMostPasses || y1 - y0 > pixels::kMostColumnLines) {
    for (std::size_t p = 0; p < count; ++p) {
      for (std::size_t k = 0; k < passes[p].count; ++k) {
        const MaskLayer& m = passes[p].layers[k];
        DrawMask(m.left, m.top, m.width, m.height, m.coverage, m.pitch, passes[p].colour);
      }
    }
    return;
  }
  std::uint32_t srcs[kMostPasses] = {};
  const std::ptrdiff_t step = y1 - y0 > 1 ? target_->Line(y0) - target_->Line(y0 + 1) : 0;
  ForMaskColumns(passes, count, x0, y0, x1, y1, srcs,
                 [&](int gx, int n, const bool(&keep)[8], const pixels::CoverageRun* runs,
                     std::size_t runCount, int lo, int hi) {
                   if (gx + 8 <= target_->width()) {
                     pixels::BlendCoverageColumn(target_->Line(hi - 1) + gx, step, hi - lo, runs,
                                                 runCount, keep, srcs);
                     return;
                   }
                   // The line ends within these eight: as DrawMask's short rows.
                   for (std::size_t k = 0; k < runCount; ++k) {
                     const pixels::CoverageRun& r = runs[k];
                     const std::uint16_t* weights = r.weights;
                     for (int line = r.line; line < r.line + r.lines; ++line, weights += r.pitch) {
                       pixels::BlendWeighted(target_->Line(hi - 1 - line) + gx, weights,
                                             std::size_t(n), srcs[r.pass]);
                     }
                   }
                 });
}

bool Painter::PlanMaskPasses(const MaskPass* passes, std::size_t count, MaskPlan& plan, int& left,
                             int& bottom) const {
  int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  if (count > kMostPasses || !MaskReach(passes, count, xMin, yMin, xMax, yMax)) return false;
  int x0, y0, x1, y1;
  if (!Span({float(xMin), float(yMin), float(xMax), float(yMax)}, x0, y0, x1, y1)) return false;
  if (x0 != xMin || y0 != yMin || x1 != xMax || y1 != yMax || y1 - y0 > pixels::kMostColumnLines) {
    return false;
  }
  plan.width = x1 - x0;
  plan.height = y1 - y0;
  plan.eights.clear();
  plan.blends.clear();
  left = x0;
  bottom = y0;
  std::uint32_t srcs[kMostPasses] = {};
  ForMaskColumns(passes, count, x0, y0, x1, y1, srcs,
                 [&](int gx, int n, const bool(&keep)[8], const pixels::CoverageRun* runs,
                     std::size_t runCount, int lo, int hi) {
                   (void)n;
                   // Line by line from the top down, each line's blends in the runs' order.
                   for (int y = hi - 1; y >= lo; --y) {
                     const int k = hi - 1 - y;
                     const auto first = std::uint32_t(plan.blends.size());
                     for (std::size_t r = 0; r < runCount; ++r) {
                       const pixels::CoverageRun& run = runs[r];
                       if (k < run.line || k >= run.line + run.lines) continue;
                       const std::uint16_t* weights = run.weights + (k - run.line) * run.pitch;
                       pixels::WeightedEight blend{};
                       bool any = false;
                       for (int i = 0; i < 8; ++i) {
                         blend.weights[i] = keep[i] ? weights[i] : 0;
                         any = any || blend.weights[i] != 0;
                       }
                       if (!any) continue;  // leaves the pixels as they are
                       blend.src = srcs[run.pass];
                       plan.blends.push_back(blend);
                     }
                     // A pixel's full-weight blend gives its source whatever lay under
                     // it: the blends before it there count for nothing.
                     bool full[8] = {};
                     auto kept = std::uint32_t(plan.blends.size());
                     for (auto b = std::uint32_t(plan.blends.size()); b-- > first;) {
                       pixels::WeightedEight& blend = plan.blends[b];
                       bool any = false;
                       for (int i = 0; i < 8; ++i) {
                         if (full[i]) blend.weights[i] = 0;
                         full[i] = full[i] || blend.weights[i] == pixels::CoverageWeight(255);
                         any = any || blend.weights[i] != 0;
                       }
                       if (any) plan.blends[--kept] = blend;
                     }
                     const auto used = std::uint32_t(plan.blends.size()) - kept;
                     std::copy(plan.blends.begin() + kept, plan.blends.end(),
                               plan.blends.begin() + first);
                     plan.blends.resize(first + used);
                     if (used > 0) plan.eights.push_back({(gx - x0) / 8, y - y0, first, used});
                   }
                 });
  return true;
}

bool Painter::DrawMaskPlan(const MaskPlan& plan, int left, int bottom) {
  if (plan.width <= 0 || plan.height <= 0) return false;
  int x0, y0, x1, y1;
  const PixelRect reach{float(left), float(bottom), float(left + plan.width),
                        float(bottom + plan.height)};
  if (!Span(reach, x0, y0, x1, y1) || x0 != left || y0 != bottom || x1 != left + plan.width ||
      y1 != bottom + plan.height) {
    return false;
  }
  for (const MaskPlan::Eight& e : plan.eights) {
    const int gx = left + e.column * 8;
    // Pixels past the reach weigh nothing: eight are blended where the line has room.
    const int n = gx + 8 <= target_->width() ? 8 : std::min(8, plan.width - e.column * 8);
    pixels::BlendWeightedEights(target_->Line(bottom + e.line) + gx, plan.blends.data() + e.first,
                                e.count, std::size_t(n));
  }
  return true;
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
  // One colour at every corner (an image's): each pixel's interpolated colour
  // rounds to that colour, so the texels are tinted a row at a time.
  const bool flat = c[0] == c[1] && c[1] == c[2] && ClearOfRoundingTies(c[0]);
  const Bytes f = ToInts(c[0]);
  const bool white = f.r == 255 && f.g == 255 && f.b == 255 && f.a == 255;
  const std::uint8_t tint4[4] = {std::uint8_t(f.r), std::uint8_t(f.g), std::uint8_t(f.b),
                                 std::uint8_t(f.a)};
  // Each row's texels, see-through where a pixel lies outside: blended as one
  // run, those pixels are left as they are.
  static thread_local std::vector<std::uint32_t> texelRow;
  texelRow.resize(std::size_t(x1 - x0 + 7) / 8 * 8);
  std::uint32_t* texels = texelRow.data();  // column x at x - x0
#if defined(AEROLARK_WIDE_TRIANGLES)
  // In one colour, groups of eight columns go in wide steps, the last one
  // short of eight with the columns past x1 outside.
  const int wideSteps = flat && HasWideVectors() ? (x1 - x0 + 7) / 8 : 0;
  TriangleRow row{a.x,
                  d.y - a.y,
                  b.y - a.y,
                  0,
                  0,
                  inv,
                  {uv[0].x, uv[1].x, uv[2].x},
                  {uv[0].y, uv[1].y, uv[2].y},
                  float(sprite.width),
                  float(sprite.height),
                  sprite.width - 1,
                  sprite.height - 1,
                  sprite.width};
#else
  const int wideSteps = 0;
#endif
  for (int y = y1 - 1; y >= y0; --y) {  // from the top down, as FillRect goes
    const float py = y + 0.5f;
    int first = x1, last = x0;
#if defined(AEROLARK_WIDE_TRIANGLES)
    if (wideSteps > 0) {
      row.rowB = (py - a.y) * (d.x - a.x);
      row.rowC = (b.x - a.x) * (py - a.y);
      TriangleTexelsWide(row, sprite.pixels.data(), x0, wideSteps, x1, texels, first, last);
    }
#endif
    for (int x = std::min(x1, x0 + wideSteps * 8); x < x1; ++x) {
      const float px = x + 0.5f;
      const float wb = ((px - a.x) * (d.y - a.y) - (py - a.y) * (d.x - a.x)) * inv;
      const float wc = ((b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x)) * inv;
      const float wa = 1.0f - wb - wc;
      if (wa < 0 || wb < 0 || wc < 0) {
        texels[x - x0] = 0;
        continue;
      }
      const float u = uv[0].x * wa + uv[1].x * wb + uv[2].x * wc;
      const float v = uv[0].y * wa + uv[1].y * wb + uv[2].y * wc;
      const int tx = std::clamp(int(u * sprite.width), 0, sprite.width - 1);
      const int ty = sprite.height - 1 - std::clamp(int(v * sprite.height), 0, sprite.height - 1);
      const std::uint8_t* t = sprite.pixels.data() + (std::size_t(ty) * sprite.width + tx) * 4;
      first = std::min(first, x);
      last = x + 1;
      if (flat) {
        std::memcpy(&texels[x - x0], t, 4);
        continue;
      }
      const Bytes m = ToInts(c[0] * wa + c[1] * wb + c[2] * wc);
      texels[x - x0] = Pack({std::uint8_t(Mul255(t[0], m.r)), std::uint8_t(Mul255(t[1], m.g)),
                             std::uint8_t(Mul255(t[2], m.b)), std::uint8_t(Mul255(t[3], m.a))});
    }
    if (first >= last) continue;
    const std::size_t n = std::size_t(last - first);
    if (flat && !white) pixels::Tint(texels + (first - x0), n, tint4);
    pixels::BlendTexels(target_->Line(y) + first, texels + (first - x0), n);
  }
}

}  // namespace eng
