#include "engine/render/pixel_rows.h"

#include <algorithm>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/render/painter.h"

namespace eng::pixels {
namespace {

#if defined(__x86_64__) && defined(__GNUC__)
// Where the processor has 256-bit integer vectors, the blends below also run
// eight pixels a step: the same sums lane by lane as their narrow loops
// (unpacking and packing work within 128-bit halves, so pixels keep their
// places). Each returns the pixels it did.
#define AEROLARK_WIDE_BLENDS 1

bool HasWideVectors() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

__attribute__((target("avx2"))) std::size_t BlendFillWide(std::uint8_t* p, std::size_t count,
                                                          __m128i source128, std::uint16_t iw) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i source = _mm256_broadcastsi128_si256(source128);
  const __m256i weight = _mm256_set1_epi16(short(iw));
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8, p += 32) {
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i lo = _mm256_srli_epi16(
        _mm256_add_epi16(source, _mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), weight)), 8);
    const __m256i hi = _mm256_srli_epi16(
        _mm256_add_epi16(source, _mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), weight)), 8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_packus_epi16(lo, hi));
  }
  return i;
}

// Shuffles that spread each coverage byte over its pixel's four 16-bit lanes,
// for the pixels the low and the high unpacking give (0, 1 | 4, 5 and
// 2, 3 | 6, 7). A shuffle index with its top bit set gives a zero byte.
constexpr char kZero = char(0x80);
__attribute__((target("avx2"))) inline __m256i CoverageSpreadLow() {
  return _mm256_setr_epi8(
      0, kZero, 0, kZero, 0, kZero, 0, kZero, 1, kZero, 1, kZero, 1, kZero, 1, kZero,  //
      4, kZero, 4, kZero, 4, kZero, 4, kZero, 5, kZero, 5, kZero, 5, kZero, 5, kZero);
}
__attribute__((target("avx2"))) inline __m256i CoverageSpreadHigh() {
  return _mm256_setr_epi8(
      2, kZero, 2, kZero, 2, kZero, 2, kZero, 3, kZero, 3, kZero, 3, kZero, 3, kZero,  //
      6, kZero, 6, kZero, 6, kZero, 6, kZero, 7, kZero, 7, kZero, 7, kZero, 7, kZero);
}

__attribute__((target("avx2"))) std::size_t BlendCoverageLayersWide(
    std::uint8_t* p, const std::uint8_t* const* coverages, std::size_t layers, std::size_t count,
    __m128i source128, std::uint16_t alpha) {
  const __m256i source = _mm256_broadcastsi128_si256(source128);
  const __m256i scale = _mm256_set1_epi16(short(alpha));
  const __m256i half = _mm256_set1_epi16(128), full = _mm256_set1_epi16(256);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i spreadLo = CoverageSpreadLow(), spreadHi = CoverageSpreadHigh();
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8, p += 32) {
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    // The pixels stay in 16-bit lanes from one layer's blend to the next:
    // each result is a byte's value, as storing and loading it would give.
    __m256i pixels[2] = {_mm256_unpacklo_epi8(d, zero), _mm256_unpackhi_epi8(d, zero)};
    bool changed = false;
    for (std::size_t layer = 0; layer < layers; ++layer) {
      long long eight;
      std::memcpy(&eight, coverages[layer] + i, 8);
      if (eight == 0) continue;
      changed = true;
      const __m256i c = _mm256_set1_epi64x(eight);
      const __m256i covers[2] = {_mm256_shuffle_epi8(c, spreadLo),
                                 _mm256_shuffle_epi8(c, spreadHi)};
      for (int k = 0; k < 2; ++k) {
        const __m256i v = _mm256_add_epi16(_mm256_mullo_epi16(covers[k], scale), half);
        const __m256i a = _mm256_srli_epi16(_mm256_add_epi16(v, _mm256_srli_epi16(v, 8)), 8);
        const __m256i w = _mm256_add_epi16(a, _mm256_srli_epi16(a, 7));
        const __m256i sum =
            _mm256_add_epi16(_mm256_mullo_epi16(source, w),
                             _mm256_mullo_epi16(pixels[k], _mm256_sub_epi16(full, w)));
        pixels[k] = _mm256_srli_epi16(sum, 8);
      }
    }
    if (changed) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_packus_epi16(pixels[0], pixels[1]));
    }
  }
  return i;
}

// One coverage row: the layered blend with one layer.
__attribute__((target("avx2"))) std::size_t BlendCoverageWide(std::uint8_t* p,
                                                              const std::uint8_t* coverage,
                                                              std::size_t count, __m128i source128,
                                                              std::uint16_t alpha) {
  return BlendCoverageLayersWide(p, &coverage, 1, count, source128, alpha);
}

__attribute__((target("avx2"))) void BlendCoverageColumnWide(std::uint8_t* lowest,
                                                             std::ptrdiff_t step, int lines,
                                                             const CoverageRun* runs,
                                                             std::size_t count, __m128i keep128,
                                                             const std::uint32_t* srcs) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i keep = _mm256_broadcastsi128_si256(keep128);
  // Each pixel's weight over its four lanes, for the pixels the low and the
  // high unpacking give (0, 1 | 4, 5 and 2, 3 | 6, 7).
  const __m256i spreadLo = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 2, 3, 2, 3, 2, 3, 2, 3,  //
                                            8, 9, 8, 9, 8, 9, 8, 9, 10, 11, 10, 11, 10, 11, 10, 11);
  const __m256i spreadHi =
      _mm256_setr_epi8(4, 5, 4, 5, 4, 5, 4, 5, 6, 7, 6, 7, 6, 7, 6, 7,  //
                       12, 13, 12, 13, 12, 13, 12, 13, 14, 15, 14, 15, 14, 15, 14, 15);
  // The column's pixels in 16-bit lanes while the runs go over them.
  __m256i column[kMostColumnLines * 2];
  const std::ptrdiff_t stepBytes = step * 4;
  for (int r = 0; r < lines; ++r) {
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lowest + r * stepBytes));
    column[std::size_t(r) * 2] = _mm256_unpacklo_epi8(d, zero);
    column[std::size_t(r) * 2 + 1] = _mm256_unpackhi_epi8(d, zero);
  }
  for (std::size_t k = 0; k < count; ++k) {
    const CoverageRun& run = runs[k];
    const std::uint32_t src = srcs[run.pass];
    const __m256i source = _mm256_setr_epi16(
        short(src & 0xFF), short((src >> 8) & 0xFF), short((src >> 16) & 0xFF), 255,
        short(src & 0xFF), short((src >> 8) & 0xFF), short((src >> 16) & 0xFF), 255,
        short(src & 0xFF), short((src >> 8) & 0xFF), short((src >> 16) & 0xFF), 255,
        short(src & 0xFF), short((src >> 8) & 0xFF), short((src >> 16) & 0xFF), 255);
    const std::uint16_t* weights = run.weights;
    for (int r = run.line; r < run.line + run.lines; ++r, weights += run.pitch) {
      const __m256i c = _mm256_and_si256(
          _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(weights))),
          keep);
      if (_mm256_testz_si256(c, c)) continue;  // nothing covered: the pixels as they are
      __m256i* pixels = &column[std::size_t(r) * 2];
      for (int h = 0; h < 2; ++h) {
        // (s * w + p * (256 - w)) / 256 is p + (s - p) * w / 256, rounded
        // down: the high half of (s - p) * 128 times twice the weight.
        const __m256i w2 = _mm256_shuffle_epi8(c, h == 0 ? spreadLo : spreadHi);
        const __m256i towards = _mm256_slli_epi16(_mm256_sub_epi16(source, pixels[h]), 7);
        pixels[h] = _mm256_add_epi16(pixels[h], _mm256_mulhi_epi16(towards, w2));
      }
    }
  }
  for (int r = 0; r < lines; ++r) {
    _mm256_storeu_si256(
        reinterpret_cast<__m256i*>(lowest + r * stepBytes),
        _mm256_packus_epi16(column[std::size_t(r) * 2], column[std::size_t(r) * 2 + 1]));
  }
}

__attribute__((target("avx2"))) void BlendWeightedEightsWide(std::uint8_t* p,
                                                             const WeightedEight* blends,
                                                             std::size_t count) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i spreadLo = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 2, 3, 2, 3, 2, 3, 2, 3,  //
                                            8, 9, 8, 9, 8, 9, 8, 9, 10, 11, 10, 11, 10, 11, 10, 11);
  const __m256i spreadHi =
      _mm256_setr_epi8(4, 5, 4, 5, 4, 5, 4, 5, 6, 7, 6, 7, 6, 7, 6, 7,  //
                       12, 13, 12, 13, 12, 13, 12, 13, 14, 15, 14, 15, 14, 15, 14, 15);
  const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  __m256i pixels[2] = {_mm256_unpacklo_epi8(d, zero), _mm256_unpackhi_epi8(d, zero)};
  for (std::size_t k = 0; k < count; ++k) {
    const std::uint32_t src = blends[k].src;
    // The source's channels in 16-bit lanes, alpha 255, for each pixel.
    const __m256i source = _mm256_or_si256(_mm256_cvtepu8_epi16(_mm_set1_epi32(int(src))),
                                           _mm256_set1_epi64x(0x00FF000000000000ll));
    const __m256i c = _mm256_broadcastsi128_si256(
        _mm_load_si128(reinterpret_cast<const __m128i*>(blends[k].weights)));
    for (int h = 0; h < 2; ++h) {
      // As BlendCoverageColumnWide: p + (s - p) * w / 256, rounded down.
      const __m256i w2 = _mm256_shuffle_epi8(c, h == 0 ? spreadLo : spreadHi);
      const __m256i towards = _mm256_slli_epi16(_mm256_sub_epi16(source, pixels[h]), 7);
      pixels[h] = _mm256_add_epi16(pixels[h], _mm256_mulhi_epi16(towards, w2));
    }
  }
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_packus_epi16(pixels[0], pixels[1]));
}

// BlendTexels' step over eight pixels at `p`: `s` the eight packed texels,
// `texels` the same unpacked into 16-bit lanes (low and high halves, as
// unpacking gives them). Eight see-through texels leave their pixels as they
// are, untouched; eight opaque ones are the blend's result as they are. With
// `Tail`, only the pixels whose lanes of `mask` are set are loaded and
// stored (the texels of the others see-through).
template <bool Tail>
__attribute__((target("avx2"))) inline void BlendEightTexels(std::uint8_t* p, __m256i s,
                                                             const __m256i (&texels)[2],
                                                             __m256i mask) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i opaque = _mm256_set1_epi32(int(0xFF000000u));
  const __m256i alphas = _mm256_and_si256(s, opaque);
  if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alphas, zero)) == -1) return;
  if (!Tail && _mm256_movemask_epi8(_mm256_cmpeq_epi32(alphas, opaque)) == -1) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), s);
    return;
  }
  const __m256i full = _mm256_set1_epi16(256);
  // The alpha lane of each pixel's four.
  const __m256i alphaLane = _mm256_set1_epi64x(0x00FF000000000000ll);
  const __m256i d = Tail ? _mm256_maskload_epi32(reinterpret_cast<const int*>(p), mask)
                         : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i pixels[2] = {_mm256_unpacklo_epi8(d, zero), _mm256_unpackhi_epi8(d, zero)};
  __m256i out[2];
  for (int k = 0; k < 2; ++k) {
    // Each texel's alpha over its four lanes.
    const __m256i alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(texels[k], 0xFF), 0xFF);
    const __m256i w = _mm256_add_epi16(alpha, _mm256_srli_epi16(alpha, 7));
    const __m256i source = _mm256_or_si256(texels[k], alphaLane);
    const __m256i sum = _mm256_add_epi16(_mm256_mullo_epi16(source, w),
                                         _mm256_mullo_epi16(pixels[k], _mm256_sub_epi16(full, w)));
    out[k] = _mm256_srli_epi16(sum, 8);
  }
  const __m256i result = _mm256_packus_epi16(out[0], out[1]);
  if (Tail) {
    _mm256_maskstore_epi32(reinterpret_cast<int*>(p), mask, result);
  } else {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), result);
  }
}

// The lanes of the first `rest` (0..8) pixels of eight.
__attribute__((target("avx2"))) inline __m256i FirstPixels(std::size_t rest) {
  return _mm256_cmpgt_epi32(_mm256_set1_epi32(int(rest)),
                            _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

template <bool Tail>
__attribute__((target("avx2"))) inline void BlendTexelsStep(std::uint8_t* p, const std::uint8_t* t,
                                                            __m256i mask) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i s = Tail ? _mm256_maskload_epi32(reinterpret_cast<const int*>(t), mask)
                         : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t));
  const __m256i texels[2] = {_mm256_unpacklo_epi8(s, zero), _mm256_unpackhi_epi8(s, zero)};
  BlendEightTexels<Tail>(p, s, texels, mask);
}

template <bool Tail>
__attribute__((target("avx2"))) inline void BlendTintedTexelsStep(std::uint8_t* p,
                                                                  const std::uint8_t* t,
                                                                  __m256i tint, __m256i mask) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i half = _mm256_set1_epi16(128);
  const __m256i raw = Tail ? _mm256_maskload_epi32(reinterpret_cast<const int*>(t), mask)
                           : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t));
  // Tint's sums, lane by lane (a see-through texel stays see-through).
  __m256i texels[2] = {_mm256_unpacklo_epi8(raw, zero), _mm256_unpackhi_epi8(raw, zero)};
  for (__m256i& x : texels) {
    const __m256i v = _mm256_add_epi16(_mm256_mullo_epi16(x, tint), half);
    x = _mm256_srli_epi16(_mm256_add_epi16(v, _mm256_srli_epi16(v, 8)), 8);
  }
  // Then BlendTexelsWide's, with its shortcuts.
  BlendEightTexels<Tail>(p, _mm256_packus_epi16(texels[0], texels[1]), texels, mask);
}

// The last count % 8 pixels of a wide texel blend go as one more wide step,
// loading and storing only their pixels and texels.
__attribute__((target("avx2"))) std::size_t BlendTexelsWide(std::uint8_t* p, const std::uint8_t* t,
                                                            std::size_t count) {
  const __m256i all = _mm256_set1_epi32(-1);
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8, p += 32, t += 32) BlendTexelsStep<false>(p, t, all);
  if (i < count) BlendTexelsStep<true>(p, t, FirstPixels(count - i));
  return count;
}

__attribute__((target("avx2"))) std::size_t BlendTintedTexelsWide(std::uint8_t* p,
                                                                  const std::uint8_t* t,
                                                                  std::size_t count,
                                                                  __m128i tint128) {
  const __m256i tint = _mm256_broadcastsi128_si256(tint128);
  const __m256i all = _mm256_set1_epi32(-1);
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8, p += 32, t += 32) BlendTintedTexelsStep<false>(p, t, tint, all);
  if (i < count) BlendTintedTexelsStep<true>(p, t, tint, FirstPixels(count - i));
  return count;
}

__attribute__((target("avx2"))) std::size_t TintWide(std::uint8_t* p, std::size_t count,
                                                     __m128i tint128) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i tint = _mm256_broadcastsi128_si256(tint128);
  const __m256i half = _mm256_set1_epi16(128);
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8, p += 32) {
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i texels[2] = {_mm256_unpacklo_epi8(d, zero), _mm256_unpackhi_epi8(d, zero)};
    __m256i out[2];
    for (int k = 0; k < 2; ++k) {
      const __m256i v = _mm256_add_epi16(_mm256_mullo_epi16(texels[k], tint), half);
      out[k] = _mm256_srli_epi16(_mm256_add_epi16(v, _mm256_srli_epi16(v, 8)), 8);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_packus_epi16(out[0], out[1]));
  }
  return i;
}
#endif

}  // namespace

void Fill(Rgba8* row, std::size_t count, std::uint32_t colour) {
  if (count == 0) return;
  const std::uint8_t byte = std::uint8_t(colour);
  if (colour == 0x01010101u * byte) {
    std::memset(static_cast<void*>(row), byte, count * 4);
    return;
  }
  // Two pixels a store: the loop the compiler widens further.
  auto* bytes = reinterpret_cast<unsigned char*>(row);
  const std::uint64_t pair = std::uint64_t(colour) << 32 | colour;
  std::size_t i = 0;
  for (; i + 2 <= count; i += 2) std::memcpy(bytes + i * 4, &pair, 8);
  if (i < count) std::memcpy(bytes + i * 4, &colour, 4);
}

void BlendFill(Rgba8* row, std::size_t count, std::uint32_t src, std::uint32_t w) {
  // Channel by channel in 16-bit lanes: the same sums as the two-channel word
  // trick (each fits 16 bits), in a shape the compiler vectorises.
  const auto iw = std::uint16_t(256 - w);
  const auto sr = std::uint16_t((src & 0xFF) * w), sg = std::uint16_t(((src >> 8) & 0xFF) * w),
             sb = std::uint16_t(((src >> 16) & 0xFF) * w), sa = std::uint16_t(255 * w);
  auto* p = reinterpret_cast<std::uint8_t*>(row);
  std::size_t i = 0;
#if defined(__SSE2__)
  // Four pixels at a time, the same sums in 16-bit lanes.
  const __m128i zero = _mm_setzero_si128();
  const __m128i source = _mm_set_epi16(short(sa), short(sb), short(sg), short(sr), short(sa),
                                       short(sb), short(sg), short(sr));
  const __m128i weight = _mm_set1_epi16(short(iw));
#if defined(AEROLARK_WIDE_BLENDS)
  if (HasWideVectors()) {
    i = BlendFillWide(p, count, source, iw);
    p += i * 4;
  }
#endif
  for (; i + 4 <= count; i += 4, p += 16) {
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i lo = _mm_srli_epi16(
        _mm_add_epi16(source, _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), weight)), 8);
    const __m128i hi = _mm_srli_epi16(
        _mm_add_epi16(source, _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), weight)), 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(lo, hi));
  }
#endif
  for (; i < count; ++i, p += 4) {
    p[0] = std::uint8_t(std::uint16_t(sr + p[0] * iw) >> 8);
    p[1] = std::uint8_t(std::uint16_t(sg + p[1] * iw) >> 8);
    p[2] = std::uint8_t(std::uint16_t(sb + p[2] * iw) >> 8);
    p[3] = std::uint8_t(std::uint16_t(sa + p[3] * iw) >> 8);
  }
}

void BlendCoverage(Rgba8* row, const std::uint8_t* coverage, std::size_t count, std::uint32_t src,
                   int alpha) {
  // BlendPacked without its branches, in 16-bit lanes: its weight a + a / 128
  // gives exactly the source at a = 255 and the pixel itself at a = 0.
  const auto s0 = std::uint16_t(src & 0xFF), s1 = std::uint16_t((src >> 8) & 0xFF),
             s2 = std::uint16_t((src >> 16) & 0xFF);
  const auto al = std::uint16_t(alpha);
  auto* p = reinterpret_cast<std::uint8_t*>(row);
  std::size_t i = 0;
#if defined(__SSE2__)
  // Four pixels at a time, each pixel's four channels in 16-bit lanes; the
  // same sums as the loop below, lane by lane (none exceeds 16 bits).
  const __m128i zero = _mm_setzero_si128();
  const __m128i source =
      _mm_set_epi16(255, short(s2), short(s1), short(s0), 255, short(s2), short(s1), short(s0));
  const __m128i scale = _mm_set1_epi16(short(al));
  const __m128i half = _mm_set1_epi16(128), full = _mm_set1_epi16(256);
  const auto blendTwo = [&](__m128i pixels, __m128i cover) {
    const __m128i v = _mm_add_epi16(_mm_mullo_epi16(cover, scale), half);
    const __m128i a = _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
    const __m128i w = _mm_add_epi16(a, _mm_srli_epi16(a, 7));
    const __m128i sum =
        _mm_add_epi16(_mm_mullo_epi16(source, w), _mm_mullo_epi16(pixels, _mm_sub_epi16(full, w)));
    return _mm_srli_epi16(sum, 8);
  };
#if defined(AEROLARK_WIDE_BLENDS)
  if (HasWideVectors()) {
    i = BlendCoverageWide(p, coverage, count, source, al);
    p += i * 4;
  }
#endif
  for (; i + 4 <= count; i += 4, p += 16) {
    std::uint32_t four;
    std::memcpy(&four, coverage + i, 4);
    if (four == 0) continue;  // nothing covered: the pixels are left untouched
    // Each coverage byte spread over its pixel's four lanes.
    const __m128i c = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(four)), zero);
    const __m128i c2 = _mm_unpacklo_epi16(c, c);
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i lo = blendTwo(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(c2, c2));
    const __m128i hi = blendTwo(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(c2, c2));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(lo, hi));
  }
#endif
  for (; i < count; ++i, p += 4) {
    // round(coverage * alpha / 255), as (v + v / 256) / 256 with v = product + 128.
    const auto v = std::uint16_t(coverage[i] * al + 128);
    const auto a = std::uint16_t(std::uint16_t(v + (v >> 8)) >> 8);
    const auto w = std::uint16_t(a + (a >> 7));
    const auto iw = std::uint16_t(256 - w);
    p[0] = std::uint8_t(std::uint16_t(s0 * w + p[0] * iw) >> 8);
    p[1] = std::uint8_t(std::uint16_t(s1 * w + p[1] * iw) >> 8);
    p[2] = std::uint8_t(std::uint16_t(s2 * w + p[2] * iw) >> 8);
    p[3] = std::uint8_t(std::uint16_t(255 * w + p[3] * iw) >> 8);
  }
}

void BlendCoverageLayers(Rgba8* row, const std::uint8_t* const* coverages, std::size_t layers,
                         std::size_t count, std::uint32_t src, int alpha) {
  std::size_t i = 0;
#if defined(AEROLARK_WIDE_BLENDS)
  if (HasWideVectors()) {
    const auto s0 = short(src & 0xFF), s1 = short((src >> 8) & 0xFF),
               s2 = short((src >> 16) & 0xFF);
    const __m128i source = _mm_set_epi16(255, s2, s1, s0, 255, s2, s1, s0);
    i = BlendCoverageLayersWide(reinterpret_cast<std::uint8_t*>(row), coverages, layers, count,
                                source, std::uint16_t(alpha));
  }
#endif
  if (i == count) return;
  // The rest layer by layer, each as BlendCoverage blends it.
  for (std::size_t layer = 0; layer < layers; ++layer) {
    BlendCoverage(row + i, coverages[layer] + i, count - i, src, alpha);
  }
}

void BlendWeighted(Rgba8* row, const std::uint16_t* weights, std::size_t count, std::uint32_t src) {
  const std::uint32_t s[4] = {src & 0xFF, (src >> 8) & 0xFF, (src >> 16) & 0xFF, 255};
  auto* p = reinterpret_cast<std::uint8_t*>(row);
  for (std::size_t i = 0; i < count; ++i, p += 4) {
    const std::uint32_t w = weights[i] >> 1, iw = 256 - w;
    for (int c = 0; c < 4; ++c) p[c] = std::uint8_t((s[c] * w + p[c] * iw) >> 8);
  }
}

void BlendWeightedEights(Rgba8* row, const WeightedEight* blends, std::size_t count,
                         std::size_t pixels) {
#if defined(AEROLARK_WIDE_BLENDS)
  if (pixels == 8 && HasWideVectors()) {
    BlendWeightedEightsWide(reinterpret_cast<std::uint8_t*>(row), blends, count);
    return;
  }
#endif
  for (std::size_t k = 0; k < count; ++k)
    BlendWeighted(row, blends[k].weights, pixels, blends[k].src);
}

void BlendCoverageColumn(Rgba8* lowest, std::ptrdiff_t step, int lines, const CoverageRun* runs,
                         std::size_t count, const bool (&keep)[8], const std::uint32_t* srcs) {
#if defined(AEROLARK_WIDE_BLENDS)
  if (HasWideVectors()) {
    std::int16_t mask[8];
    for (int k = 0; k < 8; ++k) mask[k] = keep[k] ? -1 : 0;
    BlendCoverageColumnWide(reinterpret_cast<std::uint8_t*>(lowest), step, lines, runs, count,
                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask)), srcs);
    return;
  }
#endif
  (void)lines;
  for (std::size_t k = 0; k < count; ++k) {
    const std::uint16_t* weights = runs[k].weights;
    for (int r = runs[k].line; r < runs[k].line + runs[k].lines; ++r, weights += runs[k].pitch) {
      std::uint16_t eight[8];
      for (int i = 0; i < 8; ++i) eight[i] = keep[i] ? weights[i] : 0;
      BlendWeighted(lowest + r * step, eight, 8, srcs[runs[k].pass]);
    }
  }
}

void BlendTexels(Rgba8* row, const std::uint32_t* texels, std::size_t count) {
  // As BlendCoverage, with the texel's alpha for the weight: a + a / 128 is 0
  // (the pixel kept) at alpha 0 and 256 (the texel, made opaque) at 255.
  auto* p = reinterpret_cast<std::uint8_t*>(row);
  const auto* t = reinterpret_cast<const std::uint8_t*>(texels);
  std::size_t i = 0;
#if defined(__SSE2__)
  // Four pixels at a time in 16-bit lanes, as in BlendCoverage.
  const __m128i zero = _mm_setzero_si128();
  const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
  const __m128i full = _mm_set1_epi16(256);
  const auto blendTwo = [&](__m128i pixels, __m128i source, __m128i alpha) {
    const __m128i w = _mm_add_epi16(alpha, _mm_srli_epi16(alpha, 7));
    const __m128i sum =
        _mm_add_epi16(_mm_mullo_epi16(source, w), _mm_mullo_epi16(pixels, _mm_sub_epi16(full, w)));
    return _mm_srli_epi16(sum, 8);
  };
#if defined(AEROLARK_WIDE_BLENDS)
  if (HasWideVectors()) {
    i = BlendTexelsWide(p, t, count);
    p += i * 4;
    t += i * 4;
  }
#endif
  for (; i + 4 <= count; i += 4, p += 16, t += 16) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t));
    // Four see-through texels leave their pixels as they are, untouched.
    const __m128i alphas = _mm_and_si128(s, opaque);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(alphas, zero)) == 0xFFFF) continue;
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(alphas, opaque)) == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p), s);
      continue;
    }
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i sLo = _mm_unpacklo_epi8(s, zero), sHi = _mm_unpackhi_epi8(s, zero);
    // Each texel's alpha over its four lanes.
    const auto spread = [](__m128i x) {
      return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0xFF), 0xFF);
    };
    const __m128i so = _mm_or_si128(s, opaque);
    const __m128i lo =
        blendTwo(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(so, zero), spread(sLo));
    const __m128i hi =
        blendTwo(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(so, zero), spread(sHi));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(lo, hi));
  }
#endif
  for (; i < count; ++i, p += 4, t += 4) {
    const auto a = std::uint16_t(t[3]);
    const auto w = std::uint16_t(a + (a >> 7));
    const auto iw = std::uint16_t(256 - w);
    p[0] = std::uint8_t(std::uint16_t(t[0] * w + p[0] * iw) >> 8);
    p[1] = std::uint8_t(std::uint16_t(t[1] * w + p[1] * iw) >> 8);
    p[2] = std::uint8_t(std::uint16_t(t[2] * w + p[2] * iw) >> 8);
    p[3] = std::uint8_t(std::uint16_t(255 * w + p[3] * iw) >> 8);
  }
}

void Tint(std::uint32_t* texels, std::size_t count, const std::uint8_t (&tint)[4]) {
  // round(x * t / 255) in 16-bit lanes: v = x * t + 128, (v + (v >> 8)) >> 8.
  auto* p = reinterpret_cast<std::uint8_t*>(texels);
  const std::uint16_t t0 = tint[0], t1 = tint[1], t2 = tint[2], t3 = tint[3];
  std::size_t i = 0;
#if defined(__SSE2__)
  // Four texels at a time, the same sums in 16-bit lanes (none exceeds 16 bits).
  const __m128i zero = _mm_setzero_si128();
  const __m128i factors = _mm_set_epi16(short(t3), short(t2), short(t1), short(t0), short(t3),
                                        short(t2), short(t1), short(t0));
  const __m128i half = _mm_set1_epi16(128);
  const auto scaled = [&](__m128i x) {
    const __m128i v = _mm_add_epi16(_mm_mullo_epi16(x, factors), half);
    return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
  };
#if defined(AEROLARK_WIDE_BLENDS)
  if (HasWideVectors()) {
    i = TintWide(p, count, factors);
    p += i * 4;
  }
#endif
  for (; i + 4 <= count; i += 4, p += 16) {
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    _mm_storeu_si128(
        reinterpret_cast<__m128i*>(p),
        _mm_packus_epi16(scaled(_mm_unpacklo_epi8(d, zero)), scaled(_mm_unpackhi_epi8(d, zero))));
  }
#endif
  for (; i < count; ++i, p += 4) {
    const auto v0 = std::uint16_t(p[0] * t0 + 128), v1 = std::uint16_t(p[1] * t1 + 128);
    const auto v2 = std::uint16_t(p[2] * t2 + 128), v3 = std::uint16_t(p[3] * t3 + 128);
    p[0] = std::uint8_t(std::uint16_t(v0 + (v0 >> 8)) >> 8);
    p[1] = std::uint8_t(std::uint16_t(v1 + (v1 >> 8)) >> 8);
    p[2] = std::uint8_t(std::uint16_t(v2 + (v2 >> 8)) >> 8);
    p[3] = std::uint8_t(std::uint16_t(v3 + (v3 >> 8)) >> 8);
  }
}

void BlendTintedTexels(Rgba8* row, const std::uint32_t* texels, std::size_t count,
                       const std::uint8_t (&tint)[4]) {
  std::size_t i = 0;
#if defined(AEROLARK_WIDE_BLENDS)
  if (HasWideVectors()) {
    const __m128i factors =
        _mm_set_epi16(short(tint[3]), short(tint[2]), short(tint[1]), short(tint[0]),
                      short(tint[3]), short(tint[2]), short(tint[1]), short(tint[0]));
    i = BlendTintedTexelsWide(reinterpret_cast<std::uint8_t*>(row),
                              reinterpret_cast<const std::uint8_t*>(texels), count, factors);
  }
#endif
  // The rest tinted a stretch at a time into a copy, then blended.
  constexpr std::size_t kStretch = 64;
  std::uint32_t tinted[kStretch];
  while (i < count) {
    const std::size_t n = std::min(kStretch, count - i);
    std::memcpy(tinted, texels + i, n * 4);
    Tint(tinted, n, tint);
    BlendTexels(row + i, tinted, n);
    i += n;
  }
}

std::uint32_t AlphaAnd(const std::uint32_t* texels, std::size_t count) {
  std::uint32_t all = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < count; ++i) all &= texels[i];
  return all >> 24;
}

}  // namespace eng::pixels
