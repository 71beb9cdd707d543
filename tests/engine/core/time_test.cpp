// Span checks remember each span's decimal by its bits; with more spans
// than slots, interleaved and repeated, each check still answers as the
// plain conversion does.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/time.h"
#include "engine/math/scalar.h"

namespace eng {
namespace {

TEST(TimeTest, SpanChecksAnswerAsThePlainConversion) {
  Time::Reset();
  for (int i = 0; i < 7; ++i) Time::Advance(0.1);  // 0.7, summed with rounding
  std::vector<float> spans = {0.1f,  0.2f,        0.3f,
                              0.7f,  0.69999999f, 0.0f,
                              -0.0f, -0.1f,       std::numeric_limits<float>::quiet_NaN()};
  for (int i = 1; i <= 40; ++i) spans.push_back(static_cast<float>(i) / 57.0f);
  const double sinces[] = {0.0, 0.05, 0.4, 0.6, 0.7};
  for (int round = 0; round < 2; ++round) {
    for (float span : spans) {
      for (double since : sinces) {
        const double passed = Time::Now() - since;
        const double decimal = math::AsDecimal(span);
        EXPECT_EQ(Time::HasPassed(since, span), passed + Time::TimeTolerance() >= decimal)
            << span << " since " << since;
        EXPECT_EQ(Time::HasPassedStrictly(since, span), passed > decimal + Time::TimeTolerance())
            << span << " since " << since;
      }
    }
  }
  // The case the decimal is for: 0.7 s of 0.1 s frames has passed 0.7f.
  EXPECT_TRUE(Time::HasPassed(0, 0.7f));
  EXPECT_FALSE(Time::HasPassedStrictly(0, 0.7f));
  Time::Reset();
}

}  // namespace
}  // namespace eng
