/*
 * Checks two-component vector arithmetic, stepping and angles against small values worked out by
 * hand. Angles that go through rounding get a 1e-5 tolerance, while half turns and zero vectors
 * must match exactly. The tests share no state, so their order is free.
 */
#include "engine/math/vector2.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

TEST(Vector2, OperatorsAndHelpers) {
  const Vector2 a{1, 2}, b{3, -4};
  EXPECT_EQ(a + b, (Vector2{4, -2}));
  EXPECT_EQ(a - b, (Vector2{-2, 6}));
  EXPECT_EQ(-a, (Vector2{-1, -2}));
  EXPECT_EQ(2.0f * a, (Vector2{2, 4}));
  EXPECT_EQ(b / 2.0f, (Vector2{1.5f, -2}));
  Vector2 c = a;
  c += b;
  c -= a;
  c *= 2.0f;
  EXPECT_EQ(c, (Vector2{6, -8}));
  EXPECT_EQ(b.Length(), 5.0f);
  EXPECT_EQ(Vector2::Zero().Normalized(), Vector2::Zero());
  EXPECT_EQ(Vector2::Dot(a, b), -5.0f);
  EXPECT_EQ(Vector2::Distance(a, a + Vector2{3, 4}), 5.0f);
  EXPECT_EQ(Vector2::Lerp(a, b, 5.0f), b);
  EXPECT_EQ(Vector2::Lerp(a, b, 0.5f), (Vector2{2, -1}));
}

TEST(Vector2, StepTowardsLandsExactly) {
  const Vector2 target{0.3f, 0.7f};
  Vector2 v;
  // The cap of 20 ends the loop even if the steps hover around the target, so a failure shows up
  // below instead of hanging.
  for (int i = 0; i < 20 && v != target; ++i) v = Vector2::StepTowards(v, target, 0.1f);
  EXPECT_EQ(v, target);
}

TEST(Vector2, AnglesSignedCounterClockwise) {
  EXPECT_NEAR(Vector2::SignedAngle(Vector2::Right(), Vector2::Up()), 90.0f, 1e-5f);
  EXPECT_NEAR(Vector2::SignedAngle(Vector2::Up(), Vector2::Right()), -90.0f, 1e-5f);
  EXPECT_NEAR(Vector2::SignedAngle({1, 0}, {-1, 1}), 135.0f, 1e-5f);
  // Exactly opposite reads +180, never -180.
  EXPECT_EQ(Vector2::SignedAngle(Vector2::Right(), Vector2::Left()), 180.0f);
  EXPECT_EQ(Vector2::SignedAngle({0, -1}, {0, 1}), 180.0f);
  // -1 * 0 - 0 * 1 gives -0, and atan2 of -0 with a negative dot is -180, so the sign of zero
  // matters.
  EXPECT_EQ(Vector2::SignedAngle({-1, 0}, {1, 0}), 180.0f);  // cross is -0 here
  EXPECT_EQ(Vector2::SignedAngle(Vector2::Zero(), Vector2::Up()), 0.0f);
  EXPECT_NEAR(Vector2::Angle(Vector2::Up(), Vector2::Right()), 90.0f, 1e-5f);
  EXPECT_NEAR(Vector2::Angle({1, 0}, {-1, -1}), 135.0f, 1e-5f);
  EXPECT_EQ(Vector2::Angle({1, 0}, Vector2::Zero()), 0.0f);
}

}  // namespace
}  // namespace eng
