// The HUD's fixed-point numbers read exactly as printf writes them.
#include "battle/hud/fixed_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace aero {
namespace {

// Formats each value with several decimal counts through snprintf and requires FixedText and
// AppendFixedText to give the same characters, infinities and NaNs included.
TEST(FixedTextTest, WritesWhatPrintfWrites) {
  // 0.125 and 2.5 are exact in binary and so test ties at two and zero decimals, while 0.005 is
  // not exact; -0.004 must keep its sign as -0.00.
  const double values[] = {0.0,
                           -0.0,
                           1.0,
                           -1.0,
                           0.005,
                           0.015,
                           0.125,
                           0.375,
                           2.5,
                           3.5,
                           -2.5,
                           280.0f,
                           599.999f,
                           123.456f,
                           -0.004,
                           1e-7,
                           1e21,
                           3.4e38,
                           1e300,
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN(),
                           -std::numeric_limits<double>::quiet_NaN()};
  // One string reused for every appended text, as a HUD keeps it.
  std::string kept;
  for (double value : values) {
    for (int decimals : {0, 1, 2, 6, 40}) {
      // The longest text, 1e300 with 40 decimals, takes 301 + 1 + 40 characters and fits.
      char expected[512];
      std::snprintf(expected, sizeof expected, "%.*f", decimals, value);
      EXPECT_EQ(FixedText(value, decimals), expected) << value << " with " << decimals;
      // The prefix shows that appending keeps what the string already holds.
      kept = "H:";
      AppendFixedText(kept, value, decimals);
      EXPECT_EQ(kept, std::string("H:") + expected) << value << " with " << decimals;
    }
  }
}

}  // namespace
}  // namespace aero
