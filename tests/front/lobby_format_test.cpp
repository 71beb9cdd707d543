/*
 * Runs the lobby's two number formatters over tables of inputs and exact expected texts, naming
 * the input when a row fails.
 */
#include "front/lobby_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace aero::test {
namespace {

// The hours are rounded, not cut: 601 / 60 = 10.02 gives "10.0h", 659 / 60 = 10.98 gives "11.0h".
TEST(LobbyFormatTest, FlyTimeTurnsToHoursWithOneDecimalFrom600Minutes) {
  const struct {
    int minutes;
    const char* text;
  } cases[] = {{0, "0min"},    {59, "59min"},  {60, "60min"},   {90, "90min"},  {599, "599min"},
               {600, "10.0h"}, {630, "10.5h"}, {1500, "25.0h"}, {601, "10.0h"}, {659, "11.0h"}};
  for (const auto& c : cases) EXPECT_EQ(FlyTimeText(c.minutes), c.text) << c.minutes;
}

TEST(LobbyFormatTest, GoldGetsAThousandsSeparatorBeyondTheIntRange) {
  const struct {
    // The smallest int64_t has no positive counterpart, so a formatter that simply negates its
    // input would overflow on the last row.
    int64_t gold;
    const char* text;
  } cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1,000"},
      {100000, "100,000"},
      {1234567, "1,234,567"},
      {int64_t{1} << 31, "2,147,483,648"},
      {-1000, "-1,000"},
      {std::numeric_limits<int64_t>::min(), "-9,223,372,036,854,775,808"},
  };
  for (const auto& c : cases) EXPECT_EQ(GroupedNumber(c.gold), c.text) << c.gold;
}

}  // namespace
}  // namespace aero::test
