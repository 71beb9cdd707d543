/*
 * Checks three-component vector arithmetic, products, interpolation, stepping and angles on values
 * that can be worked out by hand. Results that pass through a division or a root mostly go through
 * ExpectNear or a tolerance, the rest through plain equality. Zero vectors come up repeatedly,
 * because normalizing, measuring an angle or projecting with one must still give a defined result.
 */
#include "engine/math/vector3.h"
#include "tests/support/expect_near.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

using eng::test::ExpectNear;

TEST(Vector3, OperatorsAndConstants) {
  const Vector3 a{1, 2, 3}, b{4, -5, 6};
  EXPECT_EQ(a + b, (Vector3{5, -3, 9}));
  EXPECT_EQ(a - b, (Vector3{-3, 7, -3}));
  EXPECT_EQ(-a, (Vector3{-1, -2, -3}));
  EXPECT_EQ(a * 2.0f, 2.0f * a);
  EXPECT_EQ(a * 2.0f, (Vector3{2, 4, 6}));
  EXPECT_EQ(b / 2.0f, (Vector3{2, -2.5f, 3}));
  Vector3 c = a;
  c += b;
  c -= a;
  c *= 3.0f;
  EXPECT_EQ(c, (Vector3{12, -15, 18}));
  EXPECT_NE(a, b);
  EXPECT_EQ(Vector3::Scale(a, b), (Vector3{4, -10, 18}));
  EXPECT_EQ(Vector3::Dot(a, b), 4.0f - 10.0f + 18.0f);
  EXPECT_EQ(Vector3::Up(), -Vector3::Down());
  EXPECT_EQ(Vector3::Forward(), -Vector3::Back());
  EXPECT_EQ(Vector3::Right(), -Vector3::Left());
}

TEST(Vector3, CrossFollowsPlainFormula) {
  EXPECT_EQ(Vector3::Cross(Vector3::Right(), Vector3::Up()), Vector3::Forward());
  EXPECT_EQ(Vector3::Cross(Vector3::Up(), Vector3::Forward()), Vector3::Right());
  EXPECT_EQ(Vector3::Cross(Vector3::Forward(), Vector3::Right()), Vector3::Up());
  // By components: 2*6 - 3*5 = -3, 3*4 - 1*6 = 6, 1*5 - 2*4 = -3. Swapping the operands would flip
  // every sign.
  EXPECT_EQ(Vector3::Cross({1, 2, 3}, {4, 5, 6}), (Vector3{-3, 6, -3}));
}

TEST(Vector3, NormalizeAndMagnitude) {
  EXPECT_EQ((Vector3{3, 4, 0}).Length(), 5.0f);
  EXPECT_EQ((Vector3{3, 4, 0}).LengthSquared(), 25.0f);
  ExpectNear((Vector3{0, 0, 7}).Normalized(), Vector3::Forward());
  EXPECT_EQ(Vector3::Zero().Normalized(), Vector3::Zero());
  EXPECT_EQ(Vector3::Distance({1, 1, 1}, {1, 1, 4}), 3.0f);
}

TEST(Vector3, LerpClampsAndUnclampedDoesNot) {
  const Vector3 a{0, 0, 0}, b{10, 20, 30};
  EXPECT_EQ(Vector3::Lerp(a, b, 0.5f), (Vector3{5, 10, 15}));
  EXPECT_EQ(Vector3::Lerp(a, b, 2.0f), b);
  EXPECT_EQ(Vector3::Lerp(a, b, -1.0f), a);
  EXPECT_EQ(Vector3::LerpUnbounded(a, b, 2.0f), (Vector3{20, 40, 60}));
  // The end value is reached exactly, not one rounding step off.
  const Vector3 p{0.1f, 0.7f, -0.3f}, q{0.7f, 0.1f, 0.9f};
  EXPECT_EQ(Vector3::Lerp(p, q, 1.0f), q);
}

TEST(Vector3, StepTowardsLandsExactly) {
  const Vector3 target{0.3f, -0.7f, 1.1f};
  Vector3 v{0, 0, 0};
  int steps = 0;
  while (v != target && steps < 100) {
    v = Vector3::StepTowards(v, target, 0.1f);
    ++steps;
  }
  EXPECT_EQ(v, target);
  // Thirteen full steps cover 1.3 of about 1.338, and the fourteenth is cut short to land on the
  // target.
  EXPECT_EQ(steps, 14);  // length 1.33, 0.1 per step
  // Partial step goes exactly maxDelta along the line.
  ExpectNear(Vector3::StepTowards({0, 0, 0}, {0, 0, 10}, 2.5f), {0, 0, 2.5f});
  // Distance and step are both zero here, so a direction found by dividing by the distance would
  // be NaN.
  EXPECT_EQ(Vector3::StepTowards(target, target, 0.0f), target);
}

TEST(Vector3, AngleIsUnsignedAndZeroForZeroVectors) {
  EXPECT_NEAR(Vector3::Angle(Vector3::Forward(), Vector3::Right()), 90.0f, 1e-5f);
  EXPECT_NEAR(Vector3::Angle(Vector3::Right(), Vector3::Forward()), 90.0f, 1e-5f);
  EXPECT_NEAR(Vector3::Angle(Vector3::Forward(), Vector3::Back()), 180.0f, 1e-5f);
  EXPECT_NEAR(Vector3::Angle({1, 1, 0}, {3, 0, 0}), 45.0f, 1e-5f);
  EXPECT_EQ(Vector3::Angle(Vector3::Forward(), Vector3::Forward()), 0.0f);
  EXPECT_EQ(Vector3::Angle(Vector3::Zero(), Vector3::Forward()), 0.0f);
  EXPECT_EQ(Vector3::Angle(Vector3::Up(), Vector3::Zero()), 0.0f);
  // Small angles keep their precision.
  EXPECT_NEAR(Vector3::Angle({0, 0, 1}, {0.001f, 0, 1}), 0.0572958f, 1e-5f);
}

TEST(Vector3, ProjectOnPlaneAndClampMagnitude) {
  // The normal is deliberately not unit length: dot 8 over squared length 4 is 2, so 2 * {0, 2, 0}
  // is taken away and y becomes 0.
  EXPECT_EQ(Vector3::ProjectOnPlane({3, 4, 5}, {0, 2, 0}), (Vector3{3, 0, 5}));
  EXPECT_EQ(Vector3::ProjectOnPlane({3, 4, 5}, Vector3::Zero()), (Vector3{3, 4, 5}));
  ExpectNear(Vector3::ClampLength({0, 30, 40}, 5.0f), {0, 3, 4});
  EXPECT_EQ(Vector3::ClampLength({0, 3, 4}, 10.0f), (Vector3{0, 3, 4}));
  // A negative limit counts as zero. Scaling by -1 / 0.3 instead would turn the vector round to
  // {0, -1, 0}.
  EXPECT_EQ(Vector3::ClampLength({0, 0.3f, 0}, -1.0f), Vector3::Zero());
}

}  // namespace
}  // namespace eng
