/*
 * Checks the range rules of Random, with its built-in source and with one injected by a test; the
 * fixture resets the source afterwards because it is global.
 */
#include "engine/platform/random.h"

#include <gtest/gtest.h>

#include <set>

namespace eng {
namespace {

class RandomTest : public ::testing::Test {
 protected:
  void TearDown() override { Random::ResetSource(); }
};

TEST_F(RandomTest, BuiltInSourceCoversTheHalfOpenRange) {
  std::set<int> seen;
  // With 2000 draws over five values, an even source practically cannot miss one.
  for (int i = 0; i < 2000; ++i) {
    int v = Random::Range(-2, 3);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 3);
    seen.insert(v);
  }
  EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
  EXPECT_EQ(Random::Range(4, 5), 4);
}

TEST_F(RandomTest, EmptyRangeGivesItsLowerBoundWithoutAskingTheSource) {
  int asked = 0;
  Random::SetSource([&](int lo, int) {
    ++asked;
    return lo;
  });
  EXPECT_EQ(Random::Range(3, 3), 3);
  // Bounds the wrong way round count as empty too: 3 to 1 gives 3.
  EXPECT_EQ(Random::Range(3, 1), 3);
  EXPECT_EQ(asked, 0);
}

TEST_F(RandomTest, InjectedSourceDecidesUntilReset) {
  Random::SetSource([](int, int hi) { return hi - 1; });
  EXPECT_EQ(Random::Range(0, 10), 9);
  EXPECT_EQ(Random::Range(0, 2), 1);
  Random::ResetSource();
  for (int i = 0; i < 100; ++i) ASSERT_LT(Random::Range(0, 2), 2);
}

}  // namespace
}  // namespace eng
