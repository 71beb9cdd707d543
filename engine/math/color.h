// Linear RGBA colour with float channels in [0, 1] (not clamped by the operators).
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

#include "engine/math/scalar.h"

namespace eng {

struct Color {
  float r = 0, g = 0, b = 0, a = 1;

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Green() { return {0, 1, 0, 1}; }
  static constexpr Color Blue() { return {0, 0, 1, 1}; }
  static constexpr Color Yellow() { return {1, 1, 0, 1}; }
  static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }

  // From 8-bit channels: 255 maps to 1.
  static constexpr Color FromBytes(std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                   std::uint8_t a = 255) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
  // To 8-bit channels {r, g, b, a}: clamped to [0, 1], rounded to nearest.
  std::array<std::uint8_t, 4> ToBytes() const {
    auto conv = [](float v) {
      return static_cast<std::uint8_t>(std::lround(math::ClampUnit(v) * 255.0f));
    };
    return {conv(r), conv(g), conv(b), conv(a)};
  }

  // t clamped to [0, 1]; t >= 1 gives y exactly.
  static constexpr Color Lerp(Color x, Color y, float t) {
    if (t >= 1.0f) return y;
    t = math::ClampUnit(t);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
            x.a + (y.a - x.a) * t};
  }

  friend constexpr Color operator+(Color x, Color y) {
    return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
  }
  friend constexpr Color operator-(Color x, Color y) {
    return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
  }
  // Channelwise product (tinting).
  friend constexpr Color operator*(Color x, Color y) {
    return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
  }
  friend constexpr Color operator*(Color x, float s) {
    return {x.r * s, x.g * s, x.b * s, x.a * s};
  }
  friend constexpr Color operator*(float s, Color x) { return x * s; }
  // Exact channelwise comparison.
  friend constexpr bool operator==(Color x, Color y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
  }
  friend constexpr bool operator!=(Color x, Color y) { return !(x == y); }
};

}  // namespace eng
