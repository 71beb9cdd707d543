/*
 * Checks colours as bytes and as floats: conversion both ways, componentwise arithmetic, and
 * interpolation whose factor is held to 0..1.
 */
#include "engine/math/color.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

TEST(Color, BytesRoundTripAndClamp) {
  const Color c = Color::FromBytes(255, 128, 0, 64);
  EXPECT_EQ(c.r, 1.0f);
  EXPECT_EQ(c.b, 0.0f);
  EXPECT_EQ(c.ToBytes(), (std::array<std::uint8_t, 4>{255, 128, 0, 64}));
  EXPECT_EQ(Color::FromBytes(10, 20, 30).a, 1.0f);
  // Every byte value must survive the trip through float, so ToBytes has to round to the nearest
  // byte.
  for (int v = 0; v < 256; ++v) {
    const auto b = static_cast<std::uint8_t>(v);
    ASSERT_EQ(Color::FromBytes(b, b, b, b).ToBytes()[0], b);
  }
  // Out-of-range channels clamp to 0 or 255, and 0.5 * 255 = 127.5 rounds up to 128.
  EXPECT_EQ((Color{2.0f, -1.0f, 0.5f, 1.0f}).ToBytes(),
            (std::array<std::uint8_t, 4>{255, 0, 128, 255}));
}

TEST(Color, ArithmeticAndLerp) {
  EXPECT_EQ(Color::White() * Color::Red(), Color::Red());
  EXPECT_EQ(Color::White() * 0.5f, (Color{0.5f, 0.5f, 0.5f, 0.5f}));
  // Sums are not clamped: both alphas are 1, giving 2.
  EXPECT_EQ(Color::Red() + Color::Green(), (Color{1, 1, 0, 2}));
  EXPECT_EQ(Color::White() - Color::Blue(), (Color{1, 1, 0, 0}));
  EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), 0.5f), Color::Gray());
  EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), 3.0f), Color::White());
  const Color from{0.1f, 0.3f, 0.7f, 0.9f}, to{0.7f, 0.9f, 0.1f, 0.3f};
  EXPECT_EQ(Color::Lerp(from, to, 1.0f), to);
  EXPECT_EQ(Color::Lerp(Color::Clear(), Color::White(), -3.0f), Color::Clear());
  EXPECT_NE(Color::Yellow(), Color::Red());
}

}  // namespace
}  // namespace eng
