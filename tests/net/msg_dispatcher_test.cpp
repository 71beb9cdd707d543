/*
 * Checks how queued messages reach the handler registered under their name, and what happens when
 * handlers throw, change the table or enqueue more while a drain is running. Messages enter
 * through Enqueue, from another thread in one test, and handlers run inside DispatchPending on the
 * thread that calls it. The tests mostly compare `seen`, which Recorder fills in the order of
 * delivery, so they check order as well as content.
 */
#include "net/msg_dispatcher.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>

#include "engine/core/log.h"
#include "tests/net/wire_bytes.h"

namespace aero {
namespace {

using test::WireBytes;

// FromPayload takes the bytes without a frame length, so this uses Get and not Frame.
std::unique_ptr<NetMsg> Msg(std::string_view name, int32_t field = 0) {
  return NetMsg::FromPayload(WireBytes().Str(name).I32(field).Get());
}

class MsgDispatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Log::SetEcho(false);
    eng::Log::Clear();
  }
  void TearDown() override { eng::Log::SetEcho(true); }

  // A handler that records "name:field" after reading the name itself.
  MsgHandler Recorder() {
    // The handler writes to the fixture's `seen` without a lock, so it must run on the test's own
    // thread.
    return [this](NetMsg& msg) {
      const std::string name = msg.ReadString();
      seen.push_back(name + ":" + std::to_string(msg.ReadInt()));
    };
  }

  MsgDispatcher dispatcher;
  std::vector<std::string> seen;
};

TEST_F(MsgDispatcherTest, FortyMessagesGoOutFifteenFifteenTen) {
  dispatcher.AddHandler("SCPosSycn", Recorder());
  for (int i = 0; i < 40; ++i) dispatcher.Enqueue(Msg("SCPosSycn", i));
  std::vector<size_t> perFrame;
  for (int frame = 0; frame < 4; ++frame) {
    const size_t before = seen.size();
    dispatcher.DispatchPending();
    perFrame.push_back(seen.size() - before);
  }
  // One call hands out at most 15 messages and leaves the rest queued in order: 40 becomes 15, 15
  // and 10, and the fourth call finds nothing.
  EXPECT_EQ(perFrame, (std::vector<size_t>{15, 15, 10, 0}));
  for (int i = 0; i < 40; ++i) EXPECT_EQ(seen[i], "SCPosSycn:" + std::to_string(i));
}

TEST_F(MsgDispatcherTest, HandlerGetsTheMessageRewound) {
  auto msg = Msg("SCA", 5);
  // Reading both fields leaves the position at the end; the recorder gets "SCA:5" only if Dispatch
  // rewinds first.
  msg->ReadString();
  msg->ReadInt();
  dispatcher.AddHandler("SCA", Recorder());
  dispatcher.Dispatch(msg.get());
  // A null message is ignored, so `seen` still holds one entry below.
  dispatcher.Dispatch(nullptr);
  EXPECT_EQ(seen, std::vector<std::string>{"SCA:5"});
}

TEST_F(MsgDispatcherTest, LastRegistrationWinsAndRemovalDrops) {
  int first = 0;
  dispatcher.AddHandler("SCA", [&](NetMsg&) { ++first; });
  dispatcher.AddHandler("SCA", Recorder());
  dispatcher.Enqueue(Msg("SCA", 1));
  dispatcher.DispatchPending();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(seen, std::vector<std::string>{"SCA:1"});

  dispatcher.RemoveHandler("SCA");
  dispatcher.Enqueue(Msg("SCA", 2));
  // A message whose name has no handler is taken off the queue and lost at this point.
  dispatcher.DispatchPending();
  // Dropped, not kept for a later registration.
  dispatcher.AddHandler("SCA", Recorder());
  dispatcher.DispatchPending();
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_EQ(dispatcher.QueuedCount(), 0u);
}

TEST_F(MsgDispatcherTest, ThrowingHandlerIsLoggedAndTheNextMessageGoesOn) {
  dispatcher.AddHandler("SCBad", [](NetMsg&) { throw std::runtime_error("坏消息"); });
  dispatcher.AddHandler("SCGood", Recorder());
  dispatcher.Enqueue(Msg("SCBad"));
  dispatcher.Enqueue(Msg("SCGood", 1));
  dispatcher.Enqueue(Msg("SCBad"));
  dispatcher.Enqueue(Msg("SCGood", 2));
  // One drain covers all four messages: each throw is caught around its own handler, so both good
  // ones still arrive.
  dispatcher.DispatchPending();
  EXPECT_EQ(seen, (std::vector<std::string>{"SCGood:1", "SCGood:2"}));
  EXPECT_TRUE(eng::Log::Contains(eng::LogLevel::Error, "坏消息"));
}

TEST_F(MsgDispatcherTest, HandlerRemovingItselfDuringDispatch) {
  int calls = 0;
  std::string captured = "some state that lives in the handler";
  // The string is captured by value so that it lives inside the handler. If the dispatcher ran the
  // table's copy directly, the check after RemoveHandler would read destroyed memory.
  dispatcher.AddHandler("SCOnce", [&, captured](NetMsg&) {
    dispatcher.RemoveHandler("SCOnce");  // destroys the table's copy while this runs
    ++calls;
    EXPECT_EQ(captured, "some state that lives in the handler");
  });
  dispatcher.Enqueue(Msg("SCOnce"));
  dispatcher.Enqueue(Msg("SCOnce"));
  dispatcher.DispatchPending();
  // The second message was already queued, but the handler is looked up per message, so it finds
  // none.
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(dispatcher.HasHandler("SCOnce"));
}

TEST_F(MsgDispatcherTest, HandlerReplacingItselfDuringDispatch) {
  std::vector<std::string> order;
  dispatcher.AddHandler("SCA", [&](NetMsg&) {
    dispatcher.AddHandler("SCA", [&](NetMsg&) { order.push_back("second"); });
    order.push_back("first");
  });
  dispatcher.Enqueue(Msg("SCA"));
  dispatcher.Enqueue(Msg("SCA"));
  dispatcher.DispatchPending();
  // The running handler finishes as "first", and the replacement serves the next message of the
  // same drain.
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
}

TEST_F(MsgDispatcherTest, HandlerRemovingAnotherDropsItsLaterMessagesThisFrame) {
  // The lobby closing from one handler takes its names with it.
  dispatcher.AddHandler("SCRoomInfo", Recorder());
  dispatcher.AddHandler("SCFightStart", [&](NetMsg& msg) {
    Recorder()(msg);
    dispatcher.RemoveHandler("SCRoomInfo");
  });
  dispatcher.Enqueue(Msg("SCRoomInfo", 1));
  dispatcher.Enqueue(Msg("SCFightStart", 2));
  dispatcher.Enqueue(Msg("SCRoomInfo", 3));
  dispatcher.DispatchPending();
  EXPECT_EQ(seen, (std::vector<std::string>{"SCRoomInfo:1", "SCFightStart:2"}));
}

TEST_F(MsgDispatcherTest, HandlerMayEnqueueAndRegister) {
  // The lock is not held while a handler runs.
  dispatcher.AddHandler("SCA", [&](NetMsg& msg) {
    Recorder()(msg);
    dispatcher.AddHandler("SCB", Recorder());
    // The new message joins the queue being drained and goes out in the same DispatchPending call.
    // With a plain mutex held around the handler, this line would deadlock.
    dispatcher.Enqueue(Msg("SCB", 9));
  });
  dispatcher.Enqueue(Msg("SCA", 1));
  dispatcher.DispatchPending();
  EXPECT_EQ(seen, (std::vector<std::string>{"SCA:1", "SCB:9"}));
}

TEST_F(MsgDispatcherTest, WorkerThreadEnqueuesWhileMainThreadDrains) {
  dispatcher.AddHandler("SCPosSycn", Recorder());
  constexpr int kCount = 2000;
  std::thread worker([&] {
    for (int i = 0; i < kCount; ++i) dispatcher.Enqueue(Msg("SCPosSycn", i));
  });
  // Bounded: the worker finishes quickly; keep draining until all have arrived.
  for (int frames = 0; frames < 1000000 && seen.size() < kCount; ++frames) {
    // At 15 messages a call, 2000 need at least 134 calls; calls that find the queue empty also
    // count towards the bound.
    dispatcher.DispatchPending();
    if (frames % 64 == 0) std::this_thread::yield();
  }
  // The join comes before the assertions, since a failed ASSERT returns at once and destroying a
  // thread that is still joinable ends the process.
  worker.join();
  while (dispatcher.QueuedCount() > 0) dispatcher.DispatchPending();
  ASSERT_EQ(seen.size(), static_cast<size_t>(kCount));
  for (int i = 0; i < kCount; ++i) ASSERT_EQ(seen[i], "SCPosSycn:" + std::to_string(i));
}

}  // namespace
}  // namespace aero
