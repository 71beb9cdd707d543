// A running connection: heartbeat timing on the engine clock, bad frames, a
// partial frame across a reconnect, and sending while the connection is down.
#include <gtest/gtest.h>

#include "tests/net/net_client_fixture.h"

namespace aero::test {
namespace {

using Calls = std::vector<std::string>;

// A message the test sends right after a Poll: if that Poll sent a heartbeat,
// the heartbeat arrives first.
NetMsg Marker() {
  NetMsg msg;
  msg.WriteString("Marker");
  return msg;
}

TEST_F(NetClientTest, HeartbeatFollowsTheEngineClockStrictlyAfterThirtySeconds) {
  TestServer logic;
  ASSERT_TRUE(logic.Listening());
  ASSERT_TRUE(ConnectLogic(logic));
  const auto expectHeartbeat = [&](bool sent) {
    client.Send(Marker());
    if (sent) {
      const auto beat = logic.ExpectMessage("HeatBeat");
      ASSERT_TRUE(beat);
      EXPECT_EQ(beat->Encode().size(), 12u) << "the name and nothing else";
    }
    EXPECT_TRUE(logic.ExpectMessage("Marker"));
  };

  client.Poll();
  expectHeartbeat(false);
  eng::Time::Advance(30.0);  // exactly 30 s: not yet
  client.Poll();
  expectHeartbeat(false);
  eng::Time::Advance(0.25);
  client.Poll();
  expectHeartbeat(true);
  client.Poll();
  expectHeartbeat(false);
  eng::Time::Advance(30.0);  // 30 s after the last check: not yet
  client.Poll();
  expectHeartbeat(false);
  eng::Time::Advance(0.25);
  client.Poll();
  expectHeartbeat(true);

  // While down the check still passes and restarts the clock, but sends
  // nothing and opens no box.
  client.Close();
  eng::Time::Advance(31.0);
  client.Poll();
  EXPECT_EQ(events->Count("ShowDisconnectBox"), 0);
  ASSERT_TRUE(ConnectLogic(logic));
  ASSERT_TRUE(logic.WaitForConnections(2));
  eng::Time::Advance(30.0);
  client.Poll();
  expectHeartbeat(false);
  eng::Time::Advance(0.25);
  client.Poll();
  expectHeartbeat(true);
  EXPECT_EQ(logic.CountOf("HeatBeat"), 3);
}

TEST_F(NetClientTest, HalfAFrameLeftOnOneConnectionNeverCorruptsTheNext) {
  TestServer logic;
  ASSERT_TRUE(logic.Listening());
  RecordErrorTips();
  ASSERT_TRUE(ConnectLogic(logic));
  // A whole frame, then the first bytes of another that never completes.
  std::vector<uint8_t> bytes = FrameBytes(proto::SCErrorTip{"first", 0});
  const std::vector<uint8_t> cut = FrameBytes(proto::SCErrorTip{"never", 0});
  bytes.insert(bytes.end(), cut.begin(), cut.begin() + 7);
  ASSERT_TRUE(logic.SendRaw(bytes));
  ASSERT_TRUE(PollUntil([&] { return tips.size() == 1; }));

  client.Close();
  ASSERT_TRUE(ConnectLogic(logic));
  ASSERT_TRUE(logic.WaitForConnections(2));
  ASSERT_TRUE(logic.Send(proto::SCErrorTip{"second", 1}));
  ASSERT_TRUE(logic.Send(proto::SCErrorTip{"third", 0}));
  ASSERT_TRUE(PollUntil([&] { return tips.size() == 3; }));
  EXPECT_EQ(tips[0].errorText, "first");
  EXPECT_EQ(tips[1].errorText, "second");
  EXPECT_EQ(tips[1].tipMode, 1);
  EXPECT_EQ(tips[2].errorText, "third");
  EXPECT_TRUE(client.IsConnected());
}

// After a bad length the stream cannot be trusted: the client takes the frames
// before it, drops the rest, closes the connection, and the next send opens
// the disconnect box.
TEST_F(NetClientTest, BadFrameLengthsCloseTheConnection) {
  TestServer logic;
  ASSERT_TRUE(logic.Listening());
  RecordErrorTips();
  struct Case {
    const char* what;
    int32_t length;
    size_t payloadBytes;  // bytes sent behind the length
    const char* log;
  } cases[] = {
      {"zero", 0, 0, "ReceiveCbgame异常消息:"},
      {"negative", -1, 0, "ReceiveCbgame异常消息:"},
      {"above the limit", 10485761, 8, "ReceiveCbgame异常消息:"},
      {"shorter than any message", 3, 3, "消息处理失败ProcessReceive："},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tips.clear();
    events->calls.clear();
    eng::Log::Clear();
    const int connection = logic.ConnectionCount();
    ASSERT_TRUE(ConnectLogic(logic));
    ASSERT_TRUE(logic.WaitForConnections(connection + 1));

    std::vector<uint8_t> bytes = FrameBytes(proto::SCErrorTip{"before", 0});
    const std::vector<uint8_t> length = LengthBytes(c.length);
    bytes.insert(bytes.end(), length.begin(), length.end());
    bytes.insert(bytes.end(), c.payloadBytes, 0);
    const std::vector<uint8_t> after = FrameBytes(proto::SCErrorTip{"after", 0});
    bytes.insert(bytes.end(), after.begin(), after.end());
    ASSERT_TRUE(logic.SendRaw(bytes));

    EXPECT_TRUE(logic.WaitForClosed(connection)) << "the client ends the connection";
    ASSERT_TRUE(WaitCondition([&] { return !client.IsConnected(); }));
    EXPECT_TRUE(eng::Log::Contains(c.log));
    // Later bytes on the old connection are not taken either.
    logic.Send(proto::SCErrorTip{"late", 0}, connection);
    ASSERT_TRUE(PollUntil([&] { return !tips.empty(); }));
    client.Poll();
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0].errorText, "before");

    client.Send(proto::Build(proto::CSGetRankInfo{}));
    EXPECT_EQ(events->calls,
              (Calls{"NetConnectSucceed", "ChangeLineSuccess", "ShowDisconnectBox"}));
  }
  EXPECT_EQ(logic.QueuedCount(), 0u) << "nothing was sent while down";
}

TEST_F(NetClientTest, SendWhileDownOpensTheDisconnectBoxAndSendsNothing) {
  TestServer logic;
  ASSERT_TRUE(logic.Listening());
  const NetMsg msg = proto::Build(proto::CSGetRankInfo{});

  // Before any connect: at once, on the calling (main) thread.
  client.Send(msg);
  EXPECT_EQ(events->calls, (Calls{"ShowDisconnectBox"}));
  EXPECT_EQ(events->threads.back(), mainThread);

  // The server ends the stream: silent until the next send.
  ASSERT_TRUE(ConnectLogic(logic));
  events->calls.clear();
  logic.CloseClient();
  ASSERT_TRUE(WaitCondition([&] { return !client.IsConnected(); }));
  client.Poll();
  EXPECT_TRUE(events->calls.empty());
  client.Send(msg);
  EXPECT_EQ(events->calls, (Calls{"ShowDisconnectBox"}));

  // After Close.
  ASSERT_TRUE(ConnectLogic(logic));
  events->calls.clear();
  client.Close();
  client.Send(msg);
  EXPECT_EQ(events->calls, (Calls{"ShowDisconnectBox"}));
  EXPECT_EQ(logic.CountOf("CSGetRankInfo"), 0);

  // A connection reset while sending: the box comes at once or, for a send
  // that failed on the worker thread, at the next Poll.
  ASSERT_TRUE(ConnectLogic(logic));
  events->calls.clear();
  logic.ResetClient();
  NetMsg big;
  big.WriteString("CSBig");
  big.WriteString(std::string(1 << 20, 'x'));
  ASSERT_TRUE(PollUntil([&] {
    client.Send(big);
    return events->Count("ShowDisconnectBox") > 0;
  }));
  EXPECT_FALSE(client.IsConnected());
}

}  // namespace
}  // namespace aero::test
