/*
 * Builds transform and projection matrices and applies, multiplies and inverts them. Elements are
 * set through (row, col), while the inverse works on the flat column-major array. A default matrix
 * is all zeros, so each builder starts either from that or from Identity and fills in just the
 * entries that differ. Determinant and Inverse share one cofactor routine that computes in double.
 */
#include "engine/math/matrix4.h"

#include <cmath>

namespace eng {

Matrix4 Matrix4::Identity() {
  Matrix4 r;
  r(0, 0) = r(1, 1) = r(2, 2) = r(3, 3) = 1;
  return r;
}

Matrix4 Matrix4::Translate(Vector3 t) {
  Matrix4 r = Identity();
  r(0, 3) = t.x;
  r(1, 3) = t.y;
  r(2, 3) = t.z;
  return r;
}

// The formula holds only for a unit quaternion, hence the normalising first; a zero one becomes
// the identity. For 90 degrees about y, yy and wy are both 0.5, so r(0, 2) = 1 and r(2, 2) = 0:
// forward (0, 0, 1) turns to right (1, 0, 0).
Matrix4 Matrix4::Rotate(Quaternion q) {
  q = q.Normalized();
  const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  Matrix4 r = Identity();
  r(0, 0) = 1 - 2 * (yy + zz);
  r(0, 1) = 2 * (xy - wz);
  r(0, 2) = 2 * (xz + wy);
  r(1, 0) = 2 * (xy + wz);
  r(1, 1) = 1 - 2 * (xx + zz);
  r(1, 2) = 2 * (yz - wx);
  r(2, 0) = 2 * (xz - wy);
  r(2, 1) = 2 * (yz + wx);
  r(2, 2) = 1 - 2 * (xx + yy);
  return r;
}

Matrix4 Matrix4::Scale(Vector3 s) {
  Matrix4 r;
  r(0, 0) = s.x;
  r(1, 1) = s.y;
  r(2, 2) = s.z;
  // Keeps w at 1 for points; the zero matrix it starts from would lose any translation multiplied
  // in.
  r(3, 3) = 1;
  return r;
}

// Gives the product of the three matrices without multiplying them. Scaling columns applies the
// scale before the rotation; scaling rows would stretch along the parent's axes instead.
Matrix4 Matrix4::FromPlacement(Vector3 pos, Quaternion rot, Vector3 scale) {
  Matrix4 r = Rotate(rot);
  for (int row = 0; row < 3; ++row) {
    r(row, 0) *= scale.x;
    r(row, 1) *= scale.y;
    r(row, 2) *= scale.z;
  }
  r(0, 3) = pos.x;
  r(1, 3) = pos.y;
  r(2, 3) = pos.z;
  return r;
}

// Needs a non-zero aspect and zNear different from zFar. With near 1 and far 3, r(2, 2) = 2 and
// r(2, 3) = -3: z = 1 gives -1 / 1 = -1, and z = 3 gives 3 / 3 = 1.
Matrix4 Matrix4::Perspective(float fovYDeg, float aspect, float zNear, float zFar) {
  const float f = 1.0f / std::tan(fovYDeg * math::kDegToRad * 0.5f);
  Matrix4 r;
  r(0, 0) = f / aspect;
  r(1, 1) = f;
  r(2, 2) = (zFar + zNear) / (zFar - zNear);
  r(2, 3) = -2.0f * zFar * zNear / (zFar - zNear);
  // Copies z into w for the later divide; r(3, 3) stays 0, so w is exactly z.
  r(3, 2) = 1.0f;
  return r;
}

// Each axis is scaled to length 2 and then shifted to centre on 0, so no pair of bounds may be
// equal. With left 0 and right 800, x = 800 gives 800 * 0.0025 - 1 = 1.
Matrix4 Matrix4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
  Matrix4 r = Identity();
  r(0, 0) = 2.0f / (right - left);
  r(1, 1) = 2.0f / (top - bottom);
  r(2, 2) = 2.0f / (zFar - zNear);
  r(0, 3) = -(right + left) / (right - left);
  r(1, 3) = -(top + bottom) / (top - bottom);
  r(2, 3) = -(zFar + zNear) / (zFar - zNear);
  return r;
}

Matrix4 operator*(const Matrix4& a, const Matrix4& b) {
  Matrix4 r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += a(row, k) * b(k, col);
      r(row, col) = s;
    }
  return r;
}

Vector3 Matrix4::ApplyToPoint(Vector3 p) const {
  const Matrix4& a = *this;
  return {a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3),
          a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3),
          a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3)};
}

Vector3 Matrix4::MultiplyPoint(Vector3 p) const {
  const Matrix4& a = *this;
  const Vector3 r = ApplyToPoint(p);
  const float w = a(3, 0) * p.x + a(3, 1) * p.y + a(3, 2) * p.z + a(3, 3);
  // At w = 0, as for a point in the camera's own plane under Perspective, there is no finite
  // result, so the undivided value is returned.
  if (w == 0.0f || w == 1.0f) return r;
  return r / w;
}

// Scale still applies, so a unit direction may come back with another length.
Vector3 Matrix4::MultiplyVector(Vector3 v) const {
  const Matrix4& a = *this;
  return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z,
          a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z,
          a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z};
}

Matrix4 Matrix4::Transposed() const {
  Matrix4 r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) r(row, col) = (*this)(col, row);
  return r;
}

namespace {

// Cofactor expansion in double; returns the adjugate (transposed cofactors) and the
// determinant.
double Adjugate(const Matrix4& src, double inv[16]) {
  // Products of three or four floats lose less to rounding and overflow far later in double.
  double a[16];
  for (int i = 0; i < 16; ++i) a[i] = src.m[i];
  // Each entry is the signed 3x3 determinant left after removing one row and one column. The
  // results are already transposed and in the same column-major layout as the source.
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
           a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
            a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
           a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // Row 0 of the adjugate times column 0 of the source, which equals the determinant.
  return a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
}

}  // namespace

// Narrowing to float can turn a tiny determinant into 0: a uniform scale of 1e-16 gives about
// 1e-48, yet Inverse still succeeds because it tests the double.
float Matrix4::Determinant() const {
  double inv[16];
  return static_cast<float>(Adjugate(*this, inv));
}

Matrix4 Matrix4::Inverse() const {
  double inv[16];
  const double det = Adjugate(*this, inv);
  Matrix4 r;
  // r is still all zeros here, so a NaN or infinite determinant gives the same result as a
  // singular matrix. The test is exact, with no tolerance for nearly singular input.
  if (det == 0.0 || !std::isfinite(det)) return r;
  for (int i = 0; i < 16; ++i) r.m[i] = static_cast<float>(inv[i] / det);
  return r;
}

}  // namespace eng
