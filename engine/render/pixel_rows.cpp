#include "engine/render/pixel_rows.h"

#include <algorithm>

#include "engine/render/painter.h"

namespace eng::pixels {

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
  for (std::size_t i = 0; i < count; ++i, p += 4) {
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
  for (std::size_t i = 0; i < count; ++i, p += 4) {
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

void Tint(std::uint32_t* texels, std::size_t count, const std::uint8_t (&tint)[4]) {
  // round(x * t / 255) in 16-bit lanes: v = x * t + 128, (v + (v >> 8)) >> 8.
  auto* p = reinterpret_cast<std::uint8_t*>(texels);
  const std::uint16_t t0 = tint[0], t1 = tint[1], t2 = tint[2], t3 = tint[3];
  for (std::size_t i = 0; i < count; ++i, p += 4) {
    const auto v0 = std::uint16_t(p[0] * t0 + 128), v1 = std::uint16_t(p[1] * t1 + 128);
    const auto v2 = std::uint16_t(p[2] * t2 + 128), v3 = std::uint16_t(p[3] * t3 + 128);
    p[0] = std::uint8_t(std::uint16_t(v0 + (v0 >> 8)) >> 8);
    p[1] = std::uint8_t(std::uint16_t(v1 + (v1 >> 8)) >> 8);
    p[2] = std::uint8_t(std::uint16_t(v2 + (v2 >> 8)) >> 8);
    p[3] = std::uint8_t(std::uint16_t(v3 + (v3 >> 8)) >> 8);
  }
}

std::uint32_t AlphaAnd(const std::uint32_t* texels, std::size_t count) {
  std::uint32_t all = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < count; ++i) all &= texels[i];
  return all >> 24;
}

}  // namespace eng::pixels
