// The row loops give exactly what the one-pixel blend and the rounded
// multiply give, for every weight and coverage and for row lengths that do
// and do not fill whole vector registers.
#include "engine/render/pixel_rows.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/render/painter.h"

namespace eng {
namespace {

// Pixels of every byte pattern the blends care about: 0, 255 and values between.
std::vector<Rgba8> Row(std::size_t count) {
  std::vector<Rgba8> row(count);
  for (std::size_t i = 0; i < count; ++i) {
    row[i] = {std::uint8_t(i * 37), std::uint8_t(255 - i * 11), std::uint8_t(i % 2 ? 255 : 0),
              std::uint8_t(i * 53)};
  }
  return row;
}

int Rounded(int x, int t) {
  return (x * t + 127) / 255;
}

TEST(PixelRowsTest, FillSetsExactlyTheRun) {
  for (std::size_t count : {0u, 1u, 2u, 3u, 17u, 1280u}) {
    for (std::uint32_t colour : {0u, 0x7F7F7F7Fu, 0xFF102030u}) {
      std::vector<Rgba8> row(count + 2, Rgba8{1, 2, 3, 4});
      pixels::Fill(row.data() + 1, count, colour);
      EXPECT_EQ(row.front(), (Rgba8{1, 2, 3, 4}));
      EXPECT_EQ(row.back(), (Rgba8{1, 2, 3, 4}));
      for (std::size_t i = 1; i <= count; ++i) ASSERT_EQ(Pack(row[i]), colour) << count;
    }
  }
}

TEST(PixelRowsTest, BlendFillMatchesTheOnePixelBlendForEveryWeight) {
  const std::uint32_t src = Pack({200, 17, 255, 0});
  for (int a = 1; a < 255; ++a) {
    const std::uint32_t w = std::uint32_t(a + (a >> 7));
    std::vector<Rgba8> row = Row(67);
    const std::vector<Rgba8> before = row;
    pixels::BlendFill(row.data(), row.size(), src, w);
    for (std::size_t i = 0; i < row.size(); ++i) {
      // The one-pixel blend keeps the source's alpha at 255; so does the fill.
      const std::uint32_t want = BlendPacked(Pack(before[i]), src, a);
      ASSERT_EQ(Pack(row[i]), want) << "alpha " << a << " pixel " << i;
    }
  }
}

TEST(PixelRowsTest, CoverageBlendSkipsEmptyCoverageAndScalesByAlpha) {
  std::vector<std::uint8_t> coverage(256);
  for (int i = 0; i < 256; ++i) coverage[std::size_t(i)] = std::uint8_t(i);
  // Whole registers of nothing covered, beside ones where a single pixel is.
  std::vector<std::uint8_t> gaps(24, 0);
  gaps[11] = 200;
  gaps[20] = 255;
  const std::uint32_t src = Pack({9, 250, 128, 255});
  for (int alpha : {255, 128, 1}) {
    std::vector<Rgba8> row = Row(256);
    const std::vector<Rgba8> before = row;
    pixels::BlendCoverage(row.data(), coverage.data(), row.size(), src, alpha);
    // A run that stops short of a whole register leaves the rest alone.
    std::vector<Rgba8> shorter = before;
    pixels::BlendCoverage(shorter.data() + 1, coverage.data() + 1, 6, src, alpha);
    for (std::size_t i = 0; i < shorter.size(); ++i) {
      ASSERT_EQ(shorter[i], i >= 1 && i <= 6 ? row[i] : before[i]) << i;
    }
    EXPECT_EQ(row[0], before[0]);
    std::vector<Rgba8> gapped = Row(gaps.size());
    const std::vector<Rgba8> gappedBefore = gapped;
    pixels::BlendCoverage(gapped.data(), gaps.data(), gaps.size(), src, alpha);
    for (std::size_t i = 0; i < gaps.size(); ++i) {
      ASSERT_EQ(Pack(gapped[i]), BlendPacked(Pack(gappedBefore[i]), src, Rounded(gaps[i], alpha)))
          << i;
    }
    for (std::size_t i = 1; i < row.size(); ++i) {
      ASSERT_EQ(Pack(row[i]), BlendPacked(Pack(before[i]), src, Rounded(int(i), alpha))) << i;
    }
  }
}

TEST(PixelRowsTest, WeightedBlendIsTheCoverageBlendOfTheCoveragesWeighed) {
  // Every coverage over varied pixels: the same pixels as the coverage blend.
  std::vector<std::uint8_t> coverage(256);
  std::vector<std::uint16_t> weights(256);
  for (std::size_t i = 0; i < 256; ++i) {
    coverage[i] = std::uint8_t(i * 97);
    weights[i] = pixels::CoverageWeight(coverage[i]);
  }
  const std::uint32_t src = Pack({200, 13, 255, 9});  // its alpha byte ignored
  std::vector<Rgba8> want = Row(256), got = want;
  pixels::BlendCoverage(want.data(), coverage.data(), 256, src, 255);
  pixels::BlendWeighted(got.data(), weights.data(), 256, src);
  for (std::size_t i = 0; i < 256; ++i) ASSERT_EQ(Pack(got[i]), Pack(want[i])) << i;
}

TEST(PixelRowsTest, TexelBlendMatchesTheOnePixelBlendForEveryAlpha) {
  // Every alpha 0..255 against varied pixels, in runs that end mid-register.
  for (std::size_t count : {1u, 3u, 6u, 259u}) {
    std::vector<std::uint32_t> texels(count);
    for (std::size_t i = 0; i < count; ++i) {
      texels[i] = Pack({std::uint8_t(i * 91), std::uint8_t(i * 13 + 7), std::uint8_t(255 - i),
                        std::uint8_t(i * 149 + count)});
    }
    for (std::uint32_t& t : texels) {
      if (count == 259) t = (t & 0x00FFFFFFu) | std::uint32_t(&t - texels.data()) << 24;
    }
    // Whole registers of see-through texels next to ones with a single texel showing.
    if (count == 259) {
      for (std::size_t i = 64; i < 96; ++i) texels[i] &= 0x00FFFFFFu;
      texels[71] |= 0x09000000u;
      texels[84] |= 0xFF000000u;
    }
    std::vector<Rgba8> row = Row(count);
    const std::vector<Rgba8> before = row;
    pixels::BlendTexels(row.data(), texels.data(), count);
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint32_t want = BlendPacked(Pack(before[i]), texels[i], int(texels[i] >> 24));
      ASSERT_EQ(Pack(row[i]), want) << "count " << count << " pixel " << i;
    }
  }
}

TEST(PixelRowsTest, TintedTexelBlendIsTheBlendOfTheTintedTexels) {
  // Every alpha under tints that keep, fade, darken and hide the texels; the
  // faded and hidden ones also turn whole registers opaque or see-through.
  const std::uint8_t tints[][4] = {
      {255, 255, 255, 255}, {255, 255, 255, 128}, {40, 200, 255, 254}, {255, 0, 77, 0}};
  for (const auto& tint : tints) {
    for (std::size_t count : {5u, 8u, 259u}) {
      std::vector<std::uint32_t> texels(count);
      for (std::size_t i = 0; i < count; ++i) {
        texels[i] = Pack({std::uint8_t(i * 91), std::uint8_t(i * 13 + 7), std::uint8_t(255 - i),
                          std::uint8_t(i)});
      }
      if (count == 259) {
        for (std::size_t i = 0; i < 16; ++i) texels[i] |= 0xFF000000u;   // opaque registers
        for (std::size_t i = 64; i < 72; ++i) texels[i] &= 0x00FFFFFFu;  // see-through ones
        texels[100] |= 0xFF000000u;
      }
      const std::vector<std::uint32_t> before = texels;
      std::vector<Rgba8> row = Row(count);
      const std::vector<Rgba8> was = row;
      pixels::BlendTintedTexels(row.data(), texels.data(), count, tint);
      EXPECT_EQ(texels, before);  // the texels themselves are left as they are
      for (std::size_t i = 0; i < count; ++i) {
        const Rgba8 t = Unpack(texels[i]);
        const std::uint32_t tinted =
            Pack({std::uint8_t(Rounded(t.r, tint[0])), std::uint8_t(Rounded(t.g, tint[1])),
                  std::uint8_t(Rounded(t.b, tint[2])), std::uint8_t(Rounded(t.a, tint[3]))});
        ASSERT_EQ(Pack(row[i]), BlendPacked(Pack(was[i]), tinted, int(tinted >> 24)))
            << "tint alpha " << int(tint[3]) << " count " << count << " pixel " << i;
      }
    }
  }
}

TEST(PixelRowsTest, TintIsTheRoundedProductAndAlphaAndSeesEveryPixel) {
  // Every byte value, in runs that do and do not fill whole registers.
  for (std::size_t count : {256u * 3, 1u, 3u, 7u, 13u, 259u}) {
    std::vector<std::uint32_t> texels(count + 1, 0x12345678u);
    for (std::size_t i = 0; i < count; ++i) {
      texels[i] = std::uint32_t(i % 256) * 0x01010101u ^ std::uint32_t(i / 256) << 7;
    }
    const std::vector<std::uint32_t> before = texels;
    const std::uint8_t tint[4] = {255, 0, 77, 254};
    pixels::Tint(texels.data(), count, tint);
    for (std::size_t i = 0; i < count; ++i) {
      const Rgba8 got = Unpack(texels[i]), was = Unpack(before[i]);
      ASSERT_EQ(got.r, Rounded(was.r, 255));
      ASSERT_EQ(got.g, 0);
      ASSERT_EQ(got.b, Rounded(was.b, 77));
      ASSERT_EQ(got.a, Rounded(was.a, 254)) << i;
    }
    EXPECT_EQ(texels[count], 0x12345678u);  // past the run: untouched
  }
  std::vector<std::uint32_t> opaque(19, 0xFF000000u);
  EXPECT_EQ(pixels::AlphaAnd(opaque.data(), opaque.size()), 0xFFu);
  opaque[18] = 0xFE123456u;
  EXPECT_EQ(pixels::AlphaAnd(opaque.data(), opaque.size()), 0xFEu);
}

}  // namespace
}  // namespace eng
