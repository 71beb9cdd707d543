// The allocation-free receive path: payloads split in place out of each read
// (a frame split across reads waits in the queue), a sink that throws keeps
// the frames after its own for the next read, names read as they lie, and the
// dispatcher's reused message: exact payloads one after another, kept only
// when a handler takes it, nested dispatching, and arrival order kept while
// its store is compacted under a steady stream.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/log.h"
#include "net/frame_splitter.h"
#include "net/msg_dispatcher.h"
#include "tests/net/wire_bytes.h"

namespace aero {
namespace {

using test::WireBytes;

std::vector<uint8_t> FrameOf(std::string_view name, int32_t field) {
  return WireBytes().Str(name).I32(field).Frame();
}

// Every third frame, starting with 0, has the longer name. Payloads are thus 19 or 17 bytes, and
// frame ends keep shifting against a fixed read size. The field is the frame's index, so a lost,
// repeated or swapped frame shows up.
std::vector<uint8_t> Stream(int frames) {
  std::vector<uint8_t> all;
  for (int i = 0; i < frames; ++i) {
    const auto f = FrameOf(i % 3 ? "SCPosSycn" : "SCShootSync", i);
    all.insert(all.end(), f.begin(), f.end());
  }
  return all;
}

// Gives text such as "SCPosSycn:1" that no longer depends on the span, so a sink can keep it after
// returning.
std::string Describe(std::span<const uint8_t> payload) {
  NetMsg msg;
  msg.AssignPayload(payload);
  const std::string name = msg.ReadString();
  return name + ":" + std::to_string(msg.ReadInt());
}

class ReceiveInPlaceTest : public ::testing::Test {
 protected:
  // The log is shared by the whole process, so the echo is switched back on in TearDown for the
  // tests that follow.
  void SetUp() override {
    eng::Log::SetEcho(false);
    eng::Log::Clear();
  }
  void TearDown() override { eng::Log::SetEcho(true); }
};

TEST_F(ReceiveInPlaceTest, EveryReadSizeGivesTheFramesInOrder) {
  const std::vector<uint8_t> stream = Stream(40);
  std::vector<std::string> want;
  for (int i = 0; i < 40; ++i)
    want.push_back((i % 3 ? "SCPosSycn:" : "SCShootSync:") + std::to_string(i));
  // Reads of 1 and 3 bytes cut even the 4-byte length apart, 64 bytes hold whole frames plus a
  // part of one, and the last size delivers the stream in one go.
  for (size_t piece : {size_t{1}, size_t{3}, size_t{5}, size_t{17}, size_t{64}, stream.size()}) {
    FrameSplitter splitter;
    std::vector<std::string> got;
    for (size_t at = 0; at < stream.size(); at += piece) {
      // The last read may be short: the stream is 868 bytes, so reads of 17 end with a single
      // byte.
      const size_t n = std::min(piece, stream.size() - at);
      ASSERT_EQ(
          splitter.ReceivePayloads({stream.data() + at, n},
                                   [&](std::span<const uint8_t> payload, std::string_view name) {
                                     EXPECT_EQ(name, Describe(payload).substr(0, name.size()));
                                     got.push_back(Describe(payload));
                                   }),
          SplitResult::Ok);
    }
    EXPECT_EQ(got, want) << "reads of " << piece;
    // Nothing may stay behind, since the stream ends exactly at a frame end.
    EXPECT_EQ(splitter.Queue().Count(), 0u);
  }
}

// The frame whose sink threw counts as delivered and doesn't come again; frames 1 to 3 wait in the
// splitter. The empty read then brings no new bytes and just hands those out.
TEST_F(ReceiveInPlaceTest, ASinkThatThrowsKeepsTheLaterFramesOfItsRead) {
  const std::vector<uint8_t> stream = Stream(4);
  FrameSplitter splitter;
  std::vector<std::string> got;
  bool fail = true;
  auto sink = [&](std::span<const uint8_t> payload, std::string_view) {
    got.push_back(Describe(payload));
    // exchange clears the flag before the throw, so the sink fails on the first frame only and the
    // second call can finish.
    if (std::exchange(fail, false)) throw std::runtime_error("full");
  };
  EXPECT_THROW(splitter.ReceivePayloads(stream, sink), std::runtime_error);
  EXPECT_EQ(got, std::vector<std::string>{"SCShootSync:0"});
  EXPECT_EQ(splitter.ReceivePayloads({}, sink), SplitResult::Ok);
  EXPECT_EQ(got, (std::vector<std::string>{"SCShootSync:0", "SCPosSycn:1", "SCPosSycn:2",
                                           "SCShootSync:3"}));
}

// The two frames ahead of the length -5 still reach the sink. After that no frame boundary can be
// relied on, so the splitter keeps answering BadLength, even for a well-formed frame, and taken
// stays at 2.
TEST_F(ReceiveInPlaceTest, ABadLengthDropsTheReadAndStopsTheSplitter) {
  std::vector<uint8_t> stream = Stream(2);
  const std::vector<uint8_t> bad = WireBytes().I32(-5).I32(0).Get();
  stream.insert(stream.end(), bad.begin(), bad.end());
  FrameSplitter splitter;
  int taken = 0;
  auto sink = [&](std::span<const uint8_t>, std::string_view) { ++taken; };
  EXPECT_EQ(splitter.ReceivePayloads(stream, sink), SplitResult::BadLength);
  EXPECT_EQ(taken, 2);
  EXPECT_EQ(splitter.Queue().Count(), 0u);
  EXPECT_EQ(splitter.ReceivePayloads(Stream(1), sink), SplitResult::BadLength);
  EXPECT_EQ(taken, 2);
}

// Four of the names come out empty: a zero count, a count of -1, a count of 9 with three bytes
// behind it, and a payload too short for a count. The malformed "\xff\xfe" is still a name, so
// neither side may call it empty.
TEST_F(ReceiveInPlaceTest, PayloadNameIsEmptyExactlyWhenGetNameIs) {
  const std::vector<std::vector<uint8_t>> payloads = {
      WireBytes().Str("SCA").I32(1).Get(), WireBytes().Str("").I32(1).Get(),
      WireBytes().I32(-1).Get(),           WireBytes().I32(9).Raw("abc").Get(),
      WireBytes().Raw({1, 0}).Get(),       WireBytes().Str("\xff\xfe").Get(),
  };
  for (const auto& p : payloads) {
    const auto msg = NetMsg::FromPayload(p);
    EXPECT_EQ(PayloadName(p).empty(), msg->GetName().empty());
  }
  EXPECT_EQ(PayloadName(payloads[0]), "SCA");
}

class ReusedMessageTest : public ReceiveInPlaceTest {
 protected:
  MsgDispatcher dispatcher;
  std::vector<std::string> seen;
  // Notes name, field and the number of unread bytes, as in "SCLong:1+10". With a reused message,
  // bytes left over from a longer payload before it would show up in that last number.
  void Record(NetMsg& msg) {
    EXPECT_EQ(msg.readPos(), 0u);
    const std::string name = msg.ReadString();
    const int32_t field = msg.ReadInt();
    seen.push_back(name + ":" + std::to_string(field) + "+" + std::to_string(msg.Remaining()));
  }
};

// The 10 tail bytes of SCLong must not leak into the shorter message after it, hence "+0".
// SCShort:4 shows that dispatching carries on after a handler has taken the message away.
TEST_F(ReusedMessageTest, EachPayloadArrivesExactlyAndAKeptOneIsTaken) {
  std::unique_ptr<NetMsg> kept;
  dispatcher.AddHandler("SCLong", [this](NetMsg& m) { Record(m); });
  dispatcher.AddHandler("SCShort", [this](NetMsg& m) { Record(m); });
  dispatcher.AddHandler("SCFightStart", [&](NetMsg& m) {
    Record(m);
    // Only works while a handler runs. The caller then owns the message, so it stays readable
    // after DispatchPending returns.
    kept = MsgDispatcher::TakeMessage();
  });
  dispatcher.EnqueuePayload(WireBytes().Str("SCLong").I32(1).Raw("tail-bytes").Get());
  dispatcher.EnqueuePayload(WireBytes().Str("SCShort").I32(2).Get());
  dispatcher.EnqueuePayload(WireBytes().Str("SCFightStart").I32(3).Get());
  dispatcher.EnqueuePayload(WireBytes().Str("SCShort").I32(4).Get());
  dispatcher.DispatchPending();
  EXPECT_EQ(seen, (std::vector<std::string>{"SCLong:1+10", "SCShort:2+0", "SCFightStart:3+0",
                                            "SCShort:4+0"}));
  ASSERT_TRUE(kept);
  // Record had already read the kept message to its end.
  kept->Rewind();
  EXPECT_EQ(kept->ReadString(), "SCFightStart");
  EXPECT_EQ(kept->ReadInt(), 3);
  EXPECT_EQ(MsgDispatcher::TakeMessage(), nullptr) << "outside a handler";
}

TEST_F(ReusedMessageTest, AHandlerMayDispatchAgainAndRemoveItself) {
  dispatcher.AddHandler("SCOuter", [this](NetMsg& m) {
    dispatcher.DispatchPending();  // the inner dispatch has its own message
    Record(m);
    // Runs twice: first inside the nested dispatch, for message 3, while the handler call for
    // message 1 is still under way. That call goes on to use its captured this afterwards, so
    // removing a handler must not destroy a function that is still running.
    dispatcher.RemoveHandler("SCOuter");
  });
  dispatcher.AddHandler("SCInner", [this](NetMsg& m) { Record(m); });
  dispatcher.EnqueuePayload(WireBytes().Str("SCOuter").I32(1).Get());
  dispatcher.EnqueuePayload(WireBytes().Str("SCInner").I32(2).Get());
  dispatcher.EnqueuePayload(WireBytes().Str("SCOuter").I32(3).Get());
  dispatcher.DispatchPending();
  // The inner dispatch took the rest (the second outer one dispatching nothing
  // more); the first outer one then still sees its own message intact.
  EXPECT_EQ(seen, (std::vector<std::string>{"SCInner:2+0", "SCOuter:3+0", "SCOuter:1+0"}));
  EXPECT_FALSE(dispatcher.HasHandler("SCOuter"));
}

// Bursts of 14, 15 and 16 messages add up to 2999 over the 200 frames. The running number in each
// one proves the order, and the final drain loop allows for a DispatchPending that leaves messages
// queued.
TEST_F(ReusedMessageTest, OrderAndCountsHoldUnderASteadyStream) {
  dispatcher.AddHandler("SCPosSycn", [this](NetMsg& m) { Record(m); });
  int sent = 0;
  for (int frame = 0; frame < 200; ++frame) {
    for (int k = 0; k < 14 + frame % 3; ++k) {
      ASSERT_TRUE(dispatcher.EnqueuePayload(WireBytes().Str("SCPosSycn").I32(sent++).Get()));
    }
    dispatcher.DispatchPending();
  }
  while (dispatcher.QueuedCount() > 0) dispatcher.DispatchPending();
  ASSERT_EQ(seen.size(), size_t(sent));
  for (int i = 0; i < sent; ++i)
    ASSERT_EQ(seen[size_t(i)], "SCPosSycn:" + std::to_string(i) + "+0");
  // The byte count must come back to zero with the message count, or it would drift over a long
  // run.
  EXPECT_EQ(dispatcher.QueuedBytes(), 0u);
}

}  // namespace
}  // namespace aero
