#include "engine/math/scalar.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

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

// The exact path the fast atan2 must match: the library's atan2, in degrees,
// wrapped by fmod, the values from 360 - 1e-4 on read as 0.
float ExactWrappedDegrees(double y, double x) {
  double r = std::fmod(std::atan2(y, x) * (180.0 / 3.14159265358979323846), 360.0);
  if (r < 0) r += 360.0;
  if (r >= 360.0 - 1e-4) r = 0;
  return static_cast<float>(r);
}

// The plain one: the library's atan2 in degrees as a float.
float ExactDegrees(double y, double x) {
  return static_cast<float>(std::atan2(y, x) * (180.0 / 3.14159265358979323846));
}

std::uint32_t Bits(float f) {
  return std::bit_cast<std::uint32_t>(f);
}

// Signed zeros, axes, diagonals, both sides of +-180 and of the wrap to 0,
// the edges of the range reduction's eighths, tiny and huge ratios,
// subnormals, infinities and NaN.
TEST(math, FastAtan2DegreesMatchTheLibraryOnHardCases) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
  constexpr double kDenorm = std::numeric_limits<double>::denorm_min();
  constexpr double kMax = std::numeric_limits<double>::max();
  const double wrapEdge = 1e-4 * 3.14159265358979323846 / 180.0;  // radians of 1e-4 degrees
  std::vector<std::pair<double, double>> cases = {{0.0, 0.0},
                                                  {-0.0, 0.0},
                                                  {0.0, -0.0},
                                                  {-0.0, -0.0},
                                                  {0.0, 1.0},
                                                  {-0.0, 1.0},
                                                  {0.0, -1.0},
                                                  {-0.0, -1.0},
                                                  {1.0, 0.0},
                                                  {-1.0, 0.0},
                                                  {1.0, -0.0},
                                                  {1.0, 1.0},
                                                  {-1.0, 1.0},
                                                  {1.0, -1.0},
                                                  {-1.0, -1.0},
                                                  {1e-300, -1.0},
                                                  {-1e-300, -1.0},
                                                  {1e-17, -1.0},
                                                  {-1e-17, -1.0},
                                                  {-1e-17, 1.0},
                                                  {1e-17, 1.0},
                                                  {-wrapEdge, 1.0},
                                                  {-wrapEdge * (1 + 1e-12), 1.0},
                                                  {-wrapEdge * (1 - 1e-12), 1.0},
                                                  {kDenorm, 1.0},
                                                  {-kDenorm, 1.0},
                                                  {1.0, kDenorm},
                                                  {kDenorm, kDenorm},
                                                  {-kDenorm, -3 * kDenorm},
                                                  {0x1p-900, 1.0},
                                                  {0x1p-901, 1.0},
                                                  {kMax, kMax},
                                                  {kMax, -kMax / 3},
                                                  {kMax, 1.0},
                                                  {1.0, kMax},
                                                  {kInf, 1.0},
                                                  {1.0, -kInf},
                                                  {kInf, kInf},
                                                  {-kInf, -kInf},
                                                  {0.0, kInf},
                                                  {-0.0, kInf},
                                                  {-0.0, kDenorm},
                                                  {0.0, -kDenorm},
                                                  {kNan, 1.0},
                                                  {1.0, kNan},
                                                  {kNan, kNan}};
  for (int k = 0; k <= 16; ++k) {
    for (double nudge : {-0x1p-52, 0.0, 0x1p-52}) {
      const double t = k / 16.0 + nudge;
      for (double sy : {1.0, -1.0}) {
        for (double sx : {1.0, -1.0}) {
          cases.emplace_back(sy * t, sx);
          cases.emplace_back(sy, sx * t);
        }
      }
    }
  }
  for (const auto& [y, x] : cases) {
    EXPECT_EQ(Bits(math::Atan2DegreesWrapped(y, x)), Bits(ExactWrappedDegrees(y, x)))
        << "atan2(" << y << ", " << x << ")";
    EXPECT_EQ(Bits(math::Atan2Degrees(y, x)), Bits(ExactDegrees(y, x)))
        << "atan2(" << y << ", " << x << ")";
  }
}

// Millions of inputs of the kinds the game gives: matrix entries and
// differences of positions, magnitudes over many decades, near the axes and
// from floats; every one bit for bit the exact path's float.
TEST(math, FastAtan2DegreesMatchTheLibraryOnMillionsOfInputs) {
  std::mt19937_64 random(20261231);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::uniform_real_distribution<double> decades(-30.0, 30.0);
  std::uniform_int_distribution<int> sign(0, 1);
  auto signed10 = [&] { return (sign(random) ? 1.0 : -1.0) * std::pow(10.0, decades(random)); };
  int mismatches = 0;
  auto check = [&](double y, double x) {
    if ((Bits(math::Atan2DegreesWrapped(y, x)) != Bits(ExactWrappedDegrees(y, x)) ||
         Bits(math::Atan2Degrees(y, x)) != Bits(ExactDegrees(y, x))) &&
        ++mismatches <= 10) {
      ADD_FAILURE() << std::hexfloat << "atan2(" << y << ", " << x << ")";
    }
  };
  for (int i = 0; i < 2'000'000; ++i) {
    check(unit(random), unit(random));
    check(signed10(), signed10());
    // Near the axes, both ends of +-180 and of the wrap.
    const double x = unit(random);
    check(x * std::pow(10.0, decades(random) / 3 - 10), x);
    check(x, x * std::pow(10.0, decades(random) / 3 - 10));
    // Float inputs, as from float positions and rotations.
    check(static_cast<float>(unit(random) * 2000), static_cast<float>(unit(random) * 2000));
  }
  EXPECT_EQ(mismatches, 0);
}

// An x known within a slack: whenever the fast path answers, the answer is
// the exact path's for every x in the slack (here: the x meant and the x
// given, up to 2^-51 apart under a slack of 2^-49).
TEST(math, TryAtan2DegreesWrappedHoldsForEveryXInTheSlack) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  int mismatches = 0;
  for (int i = 0; i < 1'000'000; ++i) {
    const double y = unit(random);
    const double meant = std::fabs(unit(random));
    const double given = meant * (1 + unit(random) * 0x1p-51);
    float degrees = -1;
    if (!math::TryAtan2DegreesWrapped(y, given, 0x1p-49, degrees)) continue;
    if ((Bits(degrees) != Bits(ExactWrappedDegrees(y, meant)) ||
         Bits(degrees) != Bits(ExactWrappedDegrees(y, given))) &&
        ++mismatches <= 10) {
      ADD_FAILURE() << std::hexfloat << "atan2(" << y << ", " << meant << " / " << given << ")";
    }
  }
  EXPECT_EQ(mismatches, 0);
  // A level y is exact; an x of zero is left to the exact path, untouched.
  float level = -1;
  EXPECT_TRUE(math::TryAtan2DegreesWrapped(-0.0, 0.5, 0x1p-49, level));
  EXPECT_EQ(Bits(level), Bits(-0.0f));
  float untouched = -1;
  EXPECT_FALSE(math::TryAtan2DegreesWrapped(1.0, 0.0, 0x1p-49, untouched));
  EXPECT_EQ(untouched, -1.0f);
}

}  // namespace
}  // namespace eng
