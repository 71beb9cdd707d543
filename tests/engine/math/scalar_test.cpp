#include "engine/math/scalar.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace eng {
namespace {

TEST(math, ClampAndLerpClampT) {
  EXPECT_EQ(math::Clamp(5.0f, 0.0f, 3.0f), 3.0f);
  EXPECT_EQ(math::Clamp(-1.0f, 0.0f, 3.0f), 0.0f);
  EXPECT_EQ(math::ClampUnit(0.25f), 0.25f);
  EXPECT_EQ(math::Lerp(2.0f, 4.0f, 0.5f), 3.0f);
  EXPECT_EQ(math::Lerp(2.0f, 4.0f, 1.5f), 4.0f);
  EXPECT_EQ(math::Lerp(2.0f, 4.0f, -1.0f), 2.0f);
  EXPECT_EQ(math::LerpUnbounded(2.0f, 4.0f, 1.5f), 5.0f);
  // 0.7 + (0.1 - 0.7) * 1 is not 0.1 in float; the clamped end must be exact.
  EXPECT_EQ(math::Lerp(0.7f, 0.1f, 1.0f), 0.1f);
}

TEST(math, InverseLinearIsClampedAndZeroForEmptyRange) {
  EXPECT_EQ(math::InverseLinear(10.0f, 20.0f, 15.0f), 0.5f);
  EXPECT_EQ(math::InverseLinear(10.0f, 20.0f, 30.0f), 1.0f);
  EXPECT_EQ(math::InverseLinear(10.0f, 20.0f, 0.0f), 0.0f);
  EXPECT_EQ(math::InverseLinear(20.0f, 10.0f, 12.0f), 0.8f);
  EXPECT_EQ(math::InverseLinear(5.0f, 5.0f, 5.0f), 0.0f);
  EXPECT_EQ(math::InverseLinear(5.0f, 5.0f, 9.0f), 0.0f);
}

TEST(math, StepTowardsLandsExactlyOnTarget) {
  // 0.1 steps never sum to 0.3 exactly in float; the last step must snap.
  float v = 0.0f;
  const float target = 0.3f;
  int steps = 0;
  while (v != target && steps < 10) {
    v = math::StepTowards(v, target, 0.1f);
    ++steps;
  }
  EXPECT_EQ(v, target);
  EXPECT_LE(steps, 4);
  EXPECT_EQ(math::StepTowards(1.0f, -1.0f, 0.5f), 0.5f);
  EXPECT_EQ(math::StepTowards(1.0f, 1.0f, 0.0f), 1.0f);
  EXPECT_EQ(math::StepTowards(0.7f, 0.70001f, 1.0f), 0.70001f);
}

TEST(math, SignIsThreeValued) {
  EXPECT_EQ(math::Sign(3.5f), 1.0f);
  EXPECT_EQ(math::Sign(-0.001f), -1.0f);
  EXPECT_EQ(math::Sign(0.0f), 0.0f);
  EXPECT_EQ(math::Sign(-0.0f), 0.0f);
}

TEST(math, AngleDifferenceTable) {
  struct Case {
    float cur, target, expected;
  };
  const Case cases[] = {
      {0, 90, 90},    {90, 0, -90},  {350, 10, 20},  {10, 350, -20}, {0, 180, 180},
      {0, -180, 180}, {180, 0, 180}, {-180, 0, 180}, {0, 540, 180},  {0, 181, -179},
      {0, 179, 179},  {720, 30, 30}, {-30, 30, 60},  {45, 45, 0},    {0, -181, 179},
      {359, 1, 2},    {1, 359, -2},  {0, 360, 0},    {0, -720, 0},
  };
  for (const Case& c : cases) {
    const float d = math::AngleDifference(c.cur, c.target);
    EXPECT_NEAR(d, c.expected, 1e-4f) << c.cur << " -> " << c.target;
    EXPECT_GT(d, -180.0f);
    EXPECT_LE(d, 180.0f);
  }
}

TEST(math, RepeatAndWrapAngle) {
  EXPECT_FLOAT_EQ(math::Wrap(7.0f, 3.0f), 1.0f);
  EXPECT_FLOAT_EQ(math::Wrap(-1.0f, 3.0f), 2.0f);
  EXPECT_EQ(math::Wrap(3.0f, 3.0f), 0.0f);
  EXPECT_EQ(math::WrapAngle360(360.0f), 0.0f);
  EXPECT_EQ(math::WrapAngle360(-90.0f), 270.0f);
  EXPECT_EQ(math::WrapAngle360(725.0f), 5.0f);
  // A tiny negative angle must not come back as 360 (outside [0, 360)).
  const float tiny = math::WrapAngle360(-1e-6f);
  EXPECT_GE(tiny, 0.0f);
  EXPECT_LT(tiny, 360.0f);
}

TEST(math, NearlyEqual) {
  EXPECT_TRUE(math::NearlyEqual(1.0f, 1.0f + 1e-7f));
  EXPECT_TRUE(math::NearlyEqual(0.0f, 1e-7f));
  EXPECT_TRUE(math::NearlyEqual(10000.0f, 10000.001f));
  EXPECT_FALSE(math::NearlyEqual(1.0f, 1.001f));
}

TEST(math, ParseDecimalNameTable) {
  struct Case {
    std::string text;
    int expected;
  };
  const Case cases[] = {
      {"0", 0},
      {"12345", 12345},
      {"-7", -7},
      {"007", 7},
      {"2147483647", std::numeric_limits<int>::max()},
      {"-2147483648", std::numeric_limits<int>::min()},
      {"2147483648", 0},
      {"-2147483649", 0},
      {"99999999999999999999", 0},
      {"", 0},
      {"-", 0},
      {"+5", 0},
      {" 5", 0},
      {"5 ", 0},
      {"12a", 0},
      {"17_3", 0},
      {"--1", 0},
      {"1-", 0},
      {"Player", 0},
      {"1.5", 0},
      {"-0", 0},
      {std::string("1\0", 2), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(math::ParseDecimalName(c.text), c.expected) << "'" << c.text << "'";
  }
}

}  // namespace
}  // namespace eng
