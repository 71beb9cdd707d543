// A wait for an outside answer needs both its engine time and its wall time:
// frames run back to back must not end it before the answer could come.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/answer_deadline.h"

namespace eng {
namespace {

TEST(AnswerDeadlineTest, PassesOnceBothClocksHaveGoneItsSeconds) {
  EXPECT_FALSE(AnswerDeadline().Passed(1e9)) << "not started";

  const auto start = std::chrono::steady_clock::now();
  const AnswerDeadline deadline(10.0, 0.5);
  EXPECT_TRUE(deadline.started());
  EXPECT_FALSE(deadline.Passed(10.1)) << "neither clock";
  EXPECT_FALSE(deadline.Passed(10.5 - 1e-12)) << "engine time (within rounding) alone";
  while (!deadline.Passed(10.5)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  EXPECT_FALSE(deadline.Passed(10.49)) << "wall time alone";
}

TEST(AnswerDeadlineTest, OddSpansNeitherOverflowNorWait) {
  // A span past the clock's range waits on engine time as asked, and an
  // empty or negative one passes at once on both.
  EXPECT_FALSE(AnswerDeadline(0.0, 1e300).Passed(1e12));
  EXPECT_TRUE(AnswerDeadline(5.0, 0.0).Passed(5.0));
  EXPECT_TRUE(AnswerDeadline(5.0, -3.0).Passed(2.0));
}

}  // namespace
}  // namespace eng
