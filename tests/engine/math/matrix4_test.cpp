/*
 * Checks 4x4 matrices by what they do to points and directions, and by comparing whole matrices
 * within a tolerance. Placements are held against the same steps done with quaternions and
 * vectors, inverses against the identity, and projections against the edges of the volume they
 * map.
 */
#include "engine/math/matrix4.h"
#include "tests/support/expect_near.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

using eng::test::ExpectNear;

// Overload for matrices beside the imported one; a failure names the row and column.
void ExpectNear(const Matrix4& a, const Matrix4& b, float tol = 1e-5f) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(a(r, c), b(r, c), tol) << r << "," << c;
}

TEST(Matrix4, LayoutIsColumnMajorWithTranslationInLastColumn) {
  const Matrix4 t = Matrix4::Translate({1, 2, 3});
  EXPECT_EQ(t(0, 3), 1.0f);
  // Element (r, c) lies at c * 4 + r, so x at (0, 3) is index 12 and z at (2, 3) is index 14.
  EXPECT_EQ(t.Data()[12], 1.0f);
  EXPECT_EQ(t.Data()[14], 3.0f);
  ExpectNear(t.MultiplyPoint({1, 1, 1}), {2, 3, 4}, 1e-4f);
  // A direction ignores the translation.
  ExpectNear(t.MultiplyVector({1, 1, 1}), {1, 1, 1}, 1e-4f);
}

TEST(Matrix4, TrsMatchesScaleThenRotateThenMove) {
  const Vector3 pos{10, -5, 3}, scale{2, 3, 0.5f};
  const Quaternion rot = Quaternion::Euler(20, 130, -35);
  const Matrix4 m = Matrix4::FromPlacement(pos, rot, scale);
  const Vector3 points[] = {{0, 0, 0}, {1, 0, 0}, {0.5f, -2, 7}};
  for (const Vector3& p : points) {
    ExpectNear(m.MultiplyPoint(p), pos + rot * Vector3::Scale(scale, p), 1e-4f);
    ExpectNear(m.MultiplyVector(p), rot * Vector3::Scale(scale, p), 1e-4f);
  }
  // The rightmost factor acts first, so the scale is applied before the rotation and the move.
  ExpectNear(m, Matrix4::Translate(pos) * Matrix4::Rotate(rot) * Matrix4::Scale(scale));
}

TEST(Matrix4, InverseUndoesTrsAndSingularGivesZero) {
  const Matrix4 m = Matrix4::FromPlacement({4, 5, -6}, Quaternion::Euler(-60, 45, 10), {1, 2, 4});
  const Matrix4 inv = m.Inverse();
  ExpectNear(m * inv, Matrix4::Identity());
  ExpectNear(inv * m, Matrix4::Identity());
  ExpectNear(inv.MultiplyPoint(m.MultiplyPoint({1, 2, 3})), {1, 2, 3}, 1e-4f);
  // Rotation and translation leave the determinant alone, so it is the product of the scales, 1 *
  // 2 * 4 = 8.
  EXPECT_NEAR(m.Determinant(), 8.0f, 1e-4f);
  // A scale of 0 on y flattens space and cannot be undone.
  EXPECT_EQ(Matrix4::Scale({1, 0, 1}).Inverse(), Matrix4{});
  // The view matrix of a camera is the inverse of its placement.
  const Matrix4 view =
      Matrix4::FromPlacement({0, 0, -10}, Quaternion::Identity(), Vector3::One()).Inverse();
  ExpectNear(view.MultiplyPoint({0, 0, 0}), {0, 0, 10}, 1e-4f);
}

TEST(Matrix4, PerspectiveLooksAlongPositiveZ) {
  const Matrix4 p = Matrix4::Perspective(90, 2.0f, 1.0f, 100.0f);
  // MultiplyPoint divides by w, so the near plane lands on z = -1 and the far plane on 1.
  ExpectNear(p.MultiplyPoint({0, 0, 1}), {0, 0, -1}, 1e-4f);
  ExpectNear(p.MultiplyPoint({0, 0, 100}), {0, 0, 1}, 1e-4f);
  // At 90 degrees vertical field the top edge at depth d is y = d.
  ExpectNear(p.MultiplyPoint({0, 5, 5}), {0, 1, p.MultiplyPoint({0, 0, 5}).z}, 1e-4f);
  // The aspect of 2 doubles the width: at depth 5 the right edge is x = 5 * 2 = 10.
  ExpectNear(p.MultiplyPoint({10, 0, 5}), {1, 0, p.MultiplyPoint({0, 0, 5}).z}, 1e-4f);
  // Points to the right stay on the right (no mirroring).
  EXPECT_GT(p.MultiplyPoint({1, 0, 10}).x, 0.0f);
  EXPECT_GT(p.MultiplyPoint({0, 1, 10}).y, 0.0f);
}

TEST(Matrix4, OrthoMapsBoxOntoUnitCube) {
  const Matrix4 o = Matrix4::Ortho(0, 800, 0, 600, -1, 1);
  // The corner goes to -1 in x and y, while z = 0 is midway between -1 and 1 and stays 0.
  ExpectNear(o.MultiplyPoint({0, 0, 0}), {-1, -1, 0}, 1e-4f);
  ExpectNear(o.MultiplyPoint({800, 600, 1}), {1, 1, 1}, 1e-4f);
}

}  // namespace
}  // namespace eng
