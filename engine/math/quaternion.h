// Unit quaternion for orientations in the left-handed world (x right, y up, z forward).
// Angles in degrees; a positive angle about up turns the nose right, about right lowers
// the nose, about forward raises the right wing.
#pragma once

#include "engine/math/vector3.h"

namespace eng {

struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;

  static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }

  // Rotation by z about forward, then x about right, then y about up (fixed axes):
  // R = Ry(y) * Rx(x) * Rz(z). Degrees.
  static Quaternion Euler(float ex, float ey, float ez);
  static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
  // Rotation of deg degrees about axis (need not be unit); a zero axis gives Identity.
  static Quaternion AboutAxis(float deg, Vector3 axis);
  // Rotation whose forward (R * (0,0,1)) is forward normalised and whose up is as close
  // to up as possible. A zero forward gives Identity; a forward parallel to up gives
  // the shortest turn from the world forward onto it.
  static Quaternion Facing(Vector3 forward, Vector3 up = Vector3::Up());
  // Shortest rotation turning direction a onto direction b (Identity if either is zero).
  static Quaternion Turning(Vector3 a, Vector3 b);
  // Turns from toward to by at most maxDeg degrees; lands exactly on to.
  static Quaternion TurnTowards(Quaternion from, Quaternion to, float maxDeg);

  static Quaternion Inverse(Quaternion q);
  static constexpr float Dot(Quaternion a, Quaternion b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  // Angle in degrees of the turn between two orientations, [0, 180].
  static float Angle(Quaternion a, Quaternion b);
  // Normalised componentwise lerp along the shorter arc, t clamped to [0, 1].
  static Quaternion Nlerp(Quaternion a, Quaternion b, float t);
  static Quaternion Lerp(Quaternion a, Quaternion b, float t) { return Nlerp(a, b, t); }
  static Quaternion LerpUnbounded(Quaternion a, Quaternion b, float t);
  // Spherical interpolation along the shorter arc, t clamped to [0, 1].
  static Quaternion Slerp(Quaternion a, Quaternion b, float t);
  static Quaternion SlerpUnbounded(Quaternion a, Quaternion b, float t);

  // Euler angles (x, y, z) in degrees, each in [0, 360): x = asin(-m12),
  // y = atan2(m02, m22), z = atan2(m10, m11) of the rotation matrix m; at the gimbal
  // point (x = +-90) z is 0 and y carries the whole turn about up.
  Vector3 ToEuler() const;
  // ToEuler().y alone, for the price of one angle.
  float ToEulerY() const;
  // ToEuler() with the roll left out (z = 0): pitch and heading for two angles.
  Vector3 ToEulerXY() const;
  // Unit quaternion; a zero quaternion gives Identity.
  Quaternion Normalized() const;

  // Composition: (a * b) * v == a * (b * v).
  friend constexpr Quaternion operator*(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
  }
  // Rotates v (q assumed unit).
  friend constexpr Vector3 operator*(Quaternion q, Vector3 v) {
    // v + 2w (u x v) + 2 u x (u x v), u = (x, y, z)
    const Vector3 u{q.x, q.y, q.z};
    const Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * q.w + Vector3::Cross(u, t);
  }
  // Exact componentwise comparison.
  friend constexpr bool operator==(Quaternion a, Quaternion b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
  }
  friend constexpr bool operator!=(Quaternion a, Quaternion b) { return !(a == b); }
};

}  // namespace eng
