// Three-component float vector for world positions and directions. The world is
// left-handed: x right, y up, z forward; angles are in degrees.
#pragma once

#include <cmath>

#include "engine/math/scalar.h"
#include "engine/math/vector2.h"

namespace eng {

struct Vector3 {
  float x = 0, y = 0, z = 0;

  static constexpr Vector3 Zero() { return {0, 0, 0}; }
  static constexpr Vector3 One() { return {1, 1, 1}; }
  static constexpr Vector3 Up() { return {0, 1, 0}; }
  static constexpr Vector3 Down() { return {0, -1, 0}; }
  static constexpr Vector3 Forward() { return {0, 0, 1}; }
  static constexpr Vector3 Back() { return {0, 0, -1}; }
  static constexpr Vector3 Right() { return {1, 0, 0}; }
  static constexpr Vector3 Left() { return {-1, 0, 0}; }

  constexpr float LengthSquared() const { return x * x + y * y + z * z; }
  float Length() const { return std::sqrt(LengthSquared()); }
  // Unit vector in the same direction; a vector shorter than kEpsilon gives zero.
  Vector3 Normalized() const {
    const float m = Length();
    if (m <= math::kEpsilon) return Zero();
    return {x / m, y / m, z / m};
  }
  // Drops z.
  constexpr Vector2 ToVector2() const { return {x, y}; }
  static constexpr Vector3 FromVector2(Vector2 v) { return {v.x, v.y, 0}; }

  constexpr Vector3& operator+=(Vector3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  constexpr Vector3& operator-=(Vector3 o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  constexpr Vector3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  constexpr Vector3& operator/=(float s) {
    x /= s;
    y /= s;
    z /= s;
    return *this;
  }

  friend constexpr Vector3 operator+(Vector3 a, Vector3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
  }
  friend constexpr Vector3 operator-(Vector3 a, Vector3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
  }
  friend constexpr Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
  friend constexpr Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend constexpr Vector3 operator*(float s, Vector3 a) { return {a.x * s, a.y * s, a.z * s}; }
  friend constexpr Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
  // Exact componentwise comparison.
  friend constexpr bool operator==(Vector3 a, Vector3 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
  }
  friend constexpr bool operator!=(Vector3 a, Vector3 b) { return !(a == b); }

  static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Plain cross product; in this frame Cross(Right, Up) == Forward.
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vector3 a, Vector3 b) { return (b - a).Length(); }
  // Componentwise product.
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  // t clamped to [0, 1]; t >= 1 gives b exactly.
  static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    return t >= 1.0f ? b : LerpUnbounded(a, b, math::ClampUnit(t));
  }
  static constexpr Vector3 LerpUnbounded(Vector3 a, Vector3 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  }
  // Steps cur toward target by at most maxDelta; returns target exactly once in reach.
  static Vector3 StepTowards(Vector3 cur, Vector3 target, float maxDelta) {
    const Vector3 d = target - cur;
    const float dist = d.Length();
    if (dist <= maxDelta || dist == 0.0f) return target;
    return cur + d / dist * maxDelta;
  }
  // Unsigned angle between two directions in degrees, [0, 180]; 0 if either is zero.
  static float Angle(Vector3 a, Vector3 b) {
    if (a.LengthSquared() == 0.0f || b.LengthSquared() == 0.0f) return 0.0f;
    const double cx = double(a.y) * b.z - double(a.z) * b.y;
    const double cy = double(a.z) * b.x - double(a.x) * b.z;
    const double cz = double(a.x) * b.y - double(a.y) * b.x;
    const double dot = double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
    const double cross = std::sqrt(cx * cx + cy * cy + cz * cz);
    return math::Atan2Degrees(cross, dot);
  }
  // v with its component along normal removed; v itself when normal is zero.
  static Vector3 ProjectOnPlane(Vector3 v, Vector3 normal) {
    const float n2 = normal.LengthSquared();
    if (n2 <= math::kEpsilon * math::kEpsilon) return v;
    return v - normal * (Dot(v, normal) / n2);
  }
  // v along normal; zero when normal is zero.
  static Vector3 Project(Vector3 v, Vector3 normal) {
    const float n2 = normal.LengthSquared();
    if (n2 <= math::kEpsilon * math::kEpsilon) return Zero();
    return normal * (Dot(v, normal) / n2);
  }
  // v shortened to at most maxLength (a negative maximum counts as 0).
  static Vector3 ClampLength(Vector3 v, float maxLength) {
    if (maxLength <= 0.0f) return Zero();
    const float m2 = v.LengthSquared();
    if (m2 <= maxLength * maxLength) return v;
    return v * (maxLength / std::sqrt(m2));
  }
};

}  // namespace eng
