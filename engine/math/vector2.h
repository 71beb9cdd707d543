// Two-component float vector: screen and UI positions, stick input, 2-D directions.
// Angles are in degrees; a positive signed angle turns counter-clockwise.
#pragma once

#include <cmath>

#include "engine/math/scalar.h"

namespace eng {

struct Vector2 {
  float x = 0, y = 0;

  static constexpr Vector2 Zero() { return {0, 0}; }
  static constexpr Vector2 One() { return {1, 1}; }
  static constexpr Vector2 Up() { return {0, 1}; }
  static constexpr Vector2 Down() { return {0, -1}; }
  static constexpr Vector2 Right() { return {1, 0}; }
  static constexpr Vector2 Left() { return {-1, 0}; }

  constexpr float LengthSquared() const { return x * x + y * y; }
  float Length() const { return std::sqrt(LengthSquared()); }
  // Unit vector in the same direction; a vector shorter than kEpsilon gives zero.
  Vector2 Normalized() const {
    const float m = Length();
    if (m <= math::kEpsilon) return Zero();
    return {x / m, y / m};
  }

  constexpr Vector2& operator+=(Vector2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  constexpr Vector2& operator-=(Vector2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  constexpr Vector2& operator*=(float s) {
    x *= s;
    y *= s;
    return *this;
  }
  constexpr Vector2& operator/=(float s) {
    x /= s;
    y /= s;
    return *this;
  }

  friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
  friend constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
  friend constexpr Vector2 operator*(float s, Vector2 a) { return {a.x * s, a.y * s}; }
  friend constexpr Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
  // Exact componentwise comparison.
  friend constexpr bool operator==(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }
  friend constexpr bool operator!=(Vector2 a, Vector2 b) { return !(a == b); }

  static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return (b - a).Length(); }
  static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  // t clamped to [0, 1]; t >= 1 gives b exactly.
  static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) {
    return t >= 1.0f ? b : LerpUnbounded(a, b, math::ClampUnit(t));
  }
  static constexpr Vector2 LerpUnbounded(Vector2 a, Vector2 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  // Steps cur toward target by at most maxDelta; returns target exactly once in reach.
  static Vector2 StepTowards(Vector2 cur, Vector2 target, float maxDelta) {
    const Vector2 d = target - cur;
    const float dist = d.Length();
    if (dist <= maxDelta || dist == 0.0f) return target;
    return cur + d / dist * maxDelta;
  }
  // Unsigned angle between two directions in degrees, [0, 180]; 0 if either is zero.
  static float Angle(Vector2 a, Vector2 b) { return std::fabs(SignedAngle(a, b)); }
  // Angle from `from` to `to` in degrees, counter-clockwise positive, in (-180, 180];
  // 0 if either is zero.
  static float SignedAngle(Vector2 from, Vector2 to) {
    if (from.LengthSquared() == 0.0f || to.LengthSquared() == 0.0f) return 0.0f;
    const double cross = double(from.x) * to.y - double(from.y) * to.x;
    const double dot = double(from.x) * to.x + double(from.y) * to.y;
    const float deg = math::Atan2Degrees(cross, dot);
    return deg <= -180.0f ? 180.0f : deg;
  }
};

}  // namespace eng
