#pragma once
// The inner loops of the software renderer over one row of pixels, written
// over whole 32-bit pixels (loads and stores through memcpy, no byte-wise
// work, no branches in the common loops) so the compiler can keep them in
// wide registers. Pixels are packed as they lie in memory (R, G, B, A bytes).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/render/frame_buffer.h"

namespace eng::pixels {

inline std::uint32_t Load(const Rgba8* p) {
  std::uint32_t v;
  std::memcpy(&v, static_cast<const void*>(p), 4);
  return v;
}
inline void Store(Rgba8* p, std::uint32_t v) {
  std::memcpy(static_cast<void*>(p), &v, 4);
}

// Sets `count` pixels to `colour`.
void Fill(Rgba8* row, std::size_t count, std::uint32_t colour);

// Blends the opaque colour `src` with weight w (1..256, out of 256) over
// `count` pixels; each result is opaque where its pixel was (alpha kept).
void BlendFill(Rgba8* row, std::size_t count, std::uint32_t src, std::uint32_t w);

// Blends the opaque colour `src` over `count` pixels with each pixel's
// coverage (0..255) scaled by alpha (0..255); coverage 0 leaves a pixel alone.
void BlendCoverage(Rgba8* row, const std::uint8_t* coverage, std::size_t count, std::uint32_t src,
                   int alpha);

// The same as BlendCoverage once for each of `layers` coverage rows in turn
// (coverages[0] first), over each pixel loaded and stored once.
void BlendCoverageLayers(Rgba8* row, const std::uint8_t* const* coverages, std::size_t layers,
                         std::size_t count, std::uint32_t src, int alpha);

// Twice the weight (out of 256) with which a blend of coverage `a` (0..255)
// takes its source: BlendPacked's a + a / 128, doubled.
inline std::uint16_t CoverageWeight(std::uint8_t a) {
  return std::uint16_t((a + (a >> 7)) * 2);
}

// Blends the opaque colour `src` over `count` pixels, pixel k by weights[k]
// (a CoverageWeight): the same pixels as BlendCoverage with alpha 255 and
// the coverages the weights were made from.
void BlendWeighted(Rgba8* row, const std::uint16_t* weights, std::size_t count, std::uint32_t src);

// A run of weights over a column of eight pixels, eight a line (weight k
// for pixel k) from the column's line `line` on, `pitch` weights apart from
// `weights`, in the colour of pass `pass`.
struct CoverageRun {
  const std::uint16_t* weights = nullptr;
  std::ptrdiff_t pitch = 0;
  int line = 0, lines = 0;
  std::uint32_t pass = 0;
};

// Eight pixels in each of `lines` lines (at most kMostColumnLines; the first
// at `lowest`, each next one `step` pixels on) blended as BlendWeighted
// blends them, once for each run's weights in turn (runs[0] first), pixels
// k with keep[k] false left out; srcs[pass] is a run's colour. Each pixel is
// loaded and stored once.
constexpr int kMostColumnLines = 128;
void BlendCoverageColumn(Rgba8* lowest, std::ptrdiff_t step, int lines, const CoverageRun* runs,
                         std::size_t count, const bool (&keep)[8], const std::uint32_t* srcs);

// One blend over eight pixels in a row: pixel k by weights[k] (a
// CoverageWeight, 0 for none) in the opaque colour `src`.
struct WeightedEight {
  alignas(16) std::uint16_t weights[8];
  std::uint32_t src;
};

// The `count` blends of `blends` in turn over the `pixels` (1..8) pixels
// from `row`, as BlendWeighted blends each: each pixel loaded and stored
// once; with fewer than eight, only those pixels are touched.
void BlendWeightedEights(Rgba8* row, const WeightedEight* blends, std::size_t count,
                         std::size_t pixels);

// Blends `count` packed texels over as many pixels, each by its own alpha:
// BlendPacked(pixel, texel, texel alpha) for every pixel, without branches.
void BlendTexels(Rgba8* row, const std::uint32_t* texels, std::size_t count);

// BlendTexels of the texels as Tint would tint them, in one go (the texels
// themselves are left as they are).
void BlendTintedTexels(Rgba8* row, const std::uint32_t* texels, std::size_t count,
                       const std::uint8_t (&tint)[4]);

// Multiplies each byte of `count` packed texels by the matching tint byte
// (R, G, B, A), rounded: (x * t + 127) / 255.
void Tint(std::uint32_t* texels, std::size_t count, const std::uint8_t (&tint)[4]);

// The AND of the alpha bytes of `count` packed texels (0xFF: all opaque).
std::uint32_t AlphaAnd(const std::uint32_t* texels, std::size_t count);

}  // namespace eng::pixels
