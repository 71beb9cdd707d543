// 4x4 float matrix for object-to-world transforms and camera projection. Stored
// column-major (element (row, col) at m[col * 4 + row]); it multiplies column vectors
// on its right: p' = M * p, so A * B applies B first.
#pragma once

#include <array>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace eng {

struct Matrix4 {
  std::array<float, 16> m{};  // all zero by default

  static Matrix4 Identity();
  static Matrix4 Translate(Vector3 t);
  static Matrix4 Rotate(Quaternion q);
  static Matrix4 Scale(Vector3 s);
  // Translation * rotation * scale: scale first, then rotate, then move.
  static Matrix4 FromPlacement(Vector3 pos, Quaternion rot, Vector3 scale);
  // Left-handed perspective for a camera looking along +z: fovY in degrees, depth
  // mapped so that z = near gives -1 and z = far gives +1 after the divide by w = z.
  static Matrix4 Perspective(float fovYDeg, float aspect, float zNear, float zFar);
  // Orthographic box [left, right] x [bottom, top] x [zNear, zFar] onto [-1, 1]^3.
  static Matrix4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);

  float& operator()(int row, int col) { return m[col * 4 + row]; }
  float operator()(int row, int col) const { return m[col * 4 + row]; }

  // Full transform of a point, divided by w when w is neither 0 nor 1.
  Vector3 MultiplyPoint(Vector3 p) const;
  // Affine transform of a point (bottom row ignored).
  Vector3 ApplyToPoint(Vector3 p) const;
  // Direction: the upper 3x3 only, no translation.
  Vector3 MultiplyVector(Vector3 v) const;
  // General inverse; a singular matrix gives the all-zero matrix.
  Matrix4 Inverse() const;
  Matrix4 Transposed() const;
  float Determinant() const;
  const float* Data() const { return m.data(); }

  friend Matrix4 operator*(const Matrix4& a, const Matrix4& b);
  friend bool operator==(const Matrix4& a, const Matrix4& b) { return a.m == b.m; }
};

}  // namespace eng
