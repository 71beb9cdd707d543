/*
 * Feeds hand-built byte streams to the frame splitter and checks which messages come out, which
 * result it returns and how many bytes stay buffered. A frame is a four-byte little-endian length
 * N followed by N payload bytes, and a payload opens with the name's own four-byte count. FrameOf
 * and Concat build streams, the fixture's Feed passes them to Receive, and Received turns what the
 * sink gets into strings to compare. A bad length stops a splitter until Reset, so tests that loop
 * over several streams make a fresh one per round.
 */
#include "net/frame_splitter.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/core/log.h"
#include "tests/net/wire_bytes.h"

namespace aero {
namespace {

using test::WireBytes;

// The payload is name count, name and field, so FrameOf("SCA", 1) takes 4 + 4 + 3 + 4 = 15 bytes
// with the length in front.
std::vector<uint8_t> FrameOf(std::string_view name, int32_t field) {
  return WireBytes().Str(name).I32(field).Frame();
}

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Records what the splitter hands on: "name:field".
struct Received {
  std::vector<std::string> items;
  MessageSink Sink() {
    // The sink points back at this object, so a Received must outlive the sinks made from it and
    // must not move meanwhile.
    return [this](std::unique_ptr<NetMsg> msg) {
      // The message must arrive rewound, because ReadString below expects the name's count at the
      // read position.
      EXPECT_EQ(msg->readPos(), 0u);
      const std::string name = msg->ReadString();
      items.push_back(name + ":" + std::to_string(msg->ReadInt()));
    };
  }
};

class FrameSplitterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Log::SetEcho(false);
    // The log is shared by the whole process. BadLength asserts that a text is absent in some
    // cases, so lines left by an earlier test would break it.
    eng::Log::Clear();
  }
  void TearDown() override { eng::Log::SetEcho(true); }

  // Feeds `stream` in pieces of the given sizes (the rest as a last piece).
  SplitResult Feed(const std::vector<uint8_t>& stream, std::vector<size_t> pieces) {
    size_t at = 0;
    SplitResult r = SplitResult::Ok;
    for (size_t n : pieces) {
      // Each call overwrites r, so an early failure shows in the returned value only if later
      // calls repeat it. The piece sizes must not add up to more than the stream.
      r = splitter.Receive({stream.data() + at, n}, got.Sink());
      at += n;
    }
    // With no pieces given, the whole stream goes in as one read; an empty stream makes no call
    // and gives Ok.
    if (at < stream.size())
      r = splitter.Receive({stream.data() + at, stream.size() - at}, got.Sink());
    return r;
  }

  FrameSplitter splitter;
  Received got;
};

TEST(EncodeFrame, HeartbeatFrameIsSixteenBytes) {
  NetMsg msg;
  msg.WriteString("HeatBeat");
  // The length 12 counts the payload, 4 bytes of name count plus 8 letters, and not its own four
  // bytes.
  const std::vector<uint8_t> expected = {12,  0,   0,   0,   8,   0,   0,   0,
                                         'H', 'e', 'a', 't', 'B', 'e', 'a', 't'};
  EXPECT_EQ(EncodeFrame(msg), expected);
}

TEST_F(FrameSplitterTest, TwoFramesInOneRead) {
  const auto stream = Concat({FrameOf("SCA", 1), FrameOf("SCB", 2)});
  // One Receive must keep splitting until the queue is empty: 15 + 15 bytes in, two messages out.
  EXPECT_EQ(Feed(stream, {}), SplitResult::Ok);
  EXPECT_EQ(got.items, (std::vector<std::string>{"SCA:1", "SCB:2"}));
  EXPECT_EQ(splitter.Queue().Count(), 0u);
}

TEST_F(FrameSplitterTest, OneFrameOverThreeReads) {
  const auto stream = FrameOf("SCPosSycn", 42);
  // The cuts of this 21-byte frame fall in awkward places: 3 bytes end inside the length, 6 more
  // end after the name's first letter, and the last 12 complete it.
  ASSERT_EQ(splitter.Receive({stream.data(), 3}, got.Sink()), SplitResult::Ok);
  ASSERT_EQ(splitter.Receive({stream.data() + 3, 6}, got.Sink()), SplitResult::Ok);
  EXPECT_TRUE(got.items.empty());
  ASSERT_EQ(splitter.Receive({stream.data() + 9, stream.size() - 9}, got.Sink()), SplitResult::Ok);
  EXPECT_EQ(got.items, std::vector<std::string>{"SCPosSycn:42"});
  EXPECT_EQ(splitter.Queue().Count(), 0u);
}

TEST_F(FrameSplitterTest, EveryChunkingGivesTheSameMessages) {
  const auto stream = Concat({FrameOf("A", 1), FrameOf("BB", 2), FrameOf("中文", 3)});
  // The first cut falls after `piece` bytes, so over all rounds each offset of the stream is a cut
  // once, and the last round has none.
  for (size_t piece = 1; piece <= stream.size(); ++piece) {
    FrameSplitter s;
    Received r;
    for (size_t at = 0; at < stream.size(); at += piece) {
      const size_t n = std::min(piece, stream.size() - at);
      ASSERT_EQ(s.Receive({stream.data() + at, n}, r.Sink()), SplitResult::Ok);
    }
    EXPECT_EQ(r.items, (std::vector<std::string>{"A:1", "BB:2", "中文:3"})) << piece;
  }
}

TEST_F(FrameSplitterTest, LengthAloneIsNotExamined) {
  // Four bytes of a bad length wait; the fifth byte makes the split look at them.
  const auto bad = WireBytes().I32(0).Raw("x").Get();
  EXPECT_EQ(Feed({bad.begin(), bad.begin() + 4}, {}), SplitResult::Ok);
  EXPECT_EQ(splitter.Queue().Count(), 4u);
  EXPECT_EQ(Feed({bad.begin() + 4, bad.end()}, {}), SplitResult::BadLength);
}

// A payload without a usable name costs just its own frame. The lengths here, 4 and 8, are valid,
// so the splitter still knows where the next frame starts and goes on.
TEST_F(FrameSplitterTest, EmptyNameFrameIsDroppedAndTheNextTaken) {
  const auto stream = Concat({WireBytes().I32(0).Frame(),               // four zero bytes
                              WireBytes().I32(-3).Raw("abcd").Frame(),  // bad name count
                              FrameOf("SCNext", 7)});
  EXPECT_EQ(Feed(stream, {}), SplitResult::Ok);
  EXPECT_EQ(got.items, std::vector<std::string>{"SCNext:7"});
}

struct BadLengthCase {
  int32_t length;
  SplitResult result;
};

class BadLength : public FrameSplitterTest, public ::testing::WithParamInterface<BadLengthCase> {};

TEST_P(BadLength, StopsAndDropsTheBuffer) {
  const BadLengthCase& c = GetParam();
  // A good frame, then the bad length with a few bytes, then another good frame.
  const auto stream = Concat(
      {FrameOf("SCBefore", 1), WireBytes().I32(c.length).Raw("abc").Get(), FrameOf("SCAfter", 2)});
  EXPECT_EQ(Feed(stream, {}), c.result);
  // The frame ahead of the bad length has already gone to the sink; the one behind it is dropped
  // with the buffer.
  EXPECT_EQ(got.items, std::vector<std::string>{"SCBefore:1"});
  EXPECT_EQ(splitter.Queue().Count(), 0u);
  EXPECT_TRUE(splitter.Stopped());
  EXPECT_EQ(eng::Log::Contains(eng::LogLevel::Info, "消息处理失败ProcessReceive："),
            c.result == SplitResult::ShortPayload);
  // Nothing more is taken or buffered from this connection...
  EXPECT_EQ(Feed(FrameOf("SCLate", 3), {}), c.result);
  EXPECT_EQ(splitter.Queue().Count(), 0u);
  EXPECT_EQ(got.items.size(), 1u);
  // ...until a new connection resets it.
  splitter.Reset();
  EXPECT_EQ(Feed(FrameOf("SCFresh", 4), {}), SplitResult::Ok);
  EXPECT_EQ(got.items.back(), "SCFresh:4");
}

// The first four lengths lie outside the valid range. A length of 3 is complete with the "abc"
// that follows it, but cannot hold the four-byte name count, hence the different result.
INSTANTIATE_TEST_SUITE_P(Cases, BadLength,
                         ::testing::Values(BadLengthCase{0, SplitResult::BadLength},
                                           BadLengthCase{-1, SplitResult::BadLength},
                                           BadLengthCase{INT_MIN, SplitResult::BadLength},
                                           BadLengthCase{kMaxFrameLength + 1,
                                                         SplitResult::BadLength},
                                           BadLengthCase{3, SplitResult::ShortPayload}));

TEST_F(FrameSplitterTest, LargestLengthWaitsForItsPayload) {
  // N = the maximum is a valid length: the splitter waits instead of failing.
  const auto head = WireBytes().I32(kMaxFrameLength).Raw("abcd").Get();
  EXPECT_EQ(Feed(head, {}), SplitResult::Ok);
  EXPECT_FALSE(splitter.Stopped());
  EXPECT_EQ(splitter.Queue().Count(), 8u);
}

TEST_F(FrameSplitterTest, LargestTakeablePayloadIsMaxMinusFour) {
  // With the buffered-bytes limit tested before completeness, a whole frame of
  // N = max - 4 (max bytes buffered) is taken, one of N = max - 3 is not.
  for (int32_t n : {kMaxFrameLength - 4, kMaxFrameLength - 3}) {
    WireBytes w;
    w.Str("SCBig");
    std::vector<uint8_t> payload = w.Get();
    // The payload opens with a readable name of 9 bytes and zeros fill it up to n, so size is the
    // one thing that can get it refused.
    payload.resize(static_cast<size_t>(n), 0);
    WireBytes frame;
    frame.I32(n);
    std::vector<uint8_t> stream = frame.Get();
    stream.insert(stream.end(), payload.begin(), payload.end());
    FrameSplitter s;
    int taken = 0;
    // The buffer holds n + 4 bytes: exactly the maximum in the first round and one more in the
    // second, which fails although its frame is whole.
    const SplitResult r = s.Receive(stream, [&](std::unique_ptr<NetMsg>) { ++taken; });
    if (n == kMaxFrameLength - 4) {
      EXPECT_EQ(r, SplitResult::Ok);
      EXPECT_EQ(taken, 1);
    } else {
      EXPECT_EQ(r, SplitResult::BadLength);
      EXPECT_EQ(taken, 0);
    }
  }
}

TEST_F(FrameSplitterTest, SinkExceptionConsumesTheFrameItWasGiven) {
  ByteQueue q;
  q.Append(Concat({FrameOf("SCA", 1), FrameOf("SCB", 2)}));
  int calls = 0;
  EXPECT_THROW(SplitFrames(q,
                           [&](std::unique_ptr<NetMsg>) {
                             ++calls;
                             throw std::runtime_error("full");
                           }),
               std::runtime_error);
  EXPECT_EQ(calls, 1);
  Received r;
  // The frame has to leave the queue before the sink runs. Were it removed afterwards, the throw
  // would leave "SCA" in front and this second split would deliver it again.
  EXPECT_EQ(SplitFrames(q, r.Sink()), SplitResult::Ok);
  EXPECT_EQ(r.items, std::vector<std::string>{"SCB:2"});
}

}  // namespace
}  // namespace aero
