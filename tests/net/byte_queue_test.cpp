/*
 * Checks that the byte queue keeps bytes in order as it grows, clamps appends and consumes that
 * ask for too much, and keeps its storage, with Seq making counted runs to compare against
 * HeldOf's copy.
 */
#include "net/byte_queue.h"

#include <gtest/gtest.h>

#include <numeric>

namespace aero {
namespace {

std::vector<uint8_t> Seq(size_t n, uint8_t from = 0) {
  std::vector<uint8_t> v(n);
  std::iota(v.begin(), v.end(), from);
  return v;
}

std::vector<uint8_t> HeldOf(const ByteQueue& q) {
  return {q.Held().begin(), q.Held().end()};
}

TEST(ByteQueue, AppendPastSpareRoomKeepsEverythingInOrder) {
  ByteQueue q(4);
  q.Append(Seq(3, 0));
  q.Append(Seq(10, 3));  // more than the spare room
  EXPECT_EQ(q.Count(), 13u);
  EXPECT_EQ(HeldOf(q), Seq(13, 0));
  // The source is 100 to 104, so offset 2 and length 2 pick 102 and 103.
  q.Append(Seq(5, 100), 2, 2);  // offset and length inside the source
  EXPECT_EQ(q.Count(), 15u);
  EXPECT_EQ(q.Held()[13], 102);
  EXPECT_EQ(q.Held()[14], 103);
}

TEST(ByteQueue, AppendClampsToTheSource) {
  ByteQueue q(8);
  q.Append(Seq(4), 2, 100);
  EXPECT_EQ(HeldOf(q), (std::vector<uint8_t>{2, 3}));
  // Offset 9 lies past the 4 source bytes, so nothing is added.
  q.Append(Seq(4), 9, 1);
  EXPECT_EQ(q.Count(), 2u);
}

TEST(ByteQueue, ConsumeMovesTheRestToTheFront) {
  ByteQueue q(16);
  q.Append(Seq(10));
  q.Consume(4);
  EXPECT_EQ(HeldOf(q), Seq(6, 4));
  q.Consume(6);  // exactly Count
  EXPECT_EQ(q.Count(), 0u);
  q.Append(Seq(3));
  q.Consume(99);  // above Count
  EXPECT_EQ(q.Count(), 0u);
}

TEST(ByteQueue, StorageNeverShrinks) {
  ByteQueue q(16);
  q.Append(Seq(100));
  const size_t grown = q.Capacity();
  EXPECT_GE(grown, 100u);
  q.Consume(100);
  q.Append(Seq(10));
  EXPECT_EQ(q.Capacity(), grown);
}

}  // namespace
}  // namespace aero
