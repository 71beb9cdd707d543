// A broken or hostile server cannot leave the client waiting for good or
// growing without end: connect and reply time-outs, the send bound and the
// receive bound.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "net/catalogue/battle_sync_msgs.h"
#include "tests/net/net_client_fixture.h"

namespace aero::test {
namespace {

using Calls = std::vector<std::string>;
using Clock = std::chrono::steady_clock;

int LogCount(std::string_view text) {
  int n = 0;
  for (const eng::LogLine& line : eng::Log::Lines()) n += line.text.find(text) != std::string::npos;
  return n;
}

TEST_F(NetClientTest, AConnectWithNoOutcomeFailsAsItsKindAfterTheTimeOut) {
  UnacceptingListener silent;
  ASSERT_TRUE(silent.Listening());
  client.connectTimeout = 0.25;
  struct Case {
    ServerKind kind;
    Calls calls;
  } cases[] = {
      {ServerKind::BalancServer, {"RandomConnectAddress"}},
      {ServerKind::LogicServer, {"ChangeLineFail", "NetConnectFailure"}},
  };
  for (const Case& c : cases) {
    events->calls.clear();
    eng::Log::Clear();
    const auto start = Clock::now();
    client.Connect("127.0.0.1", silent.Port(), c.kind);
    ASSERT_TRUE(PollUntil([&] { return !events->calls.empty(); }, std::chrono::seconds(5)));
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(200));
    EXPECT_EQ(events->calls, c.calls);
    EXPECT_TRUE(eng::Log::Contains("网络连接异常2："));
    EXPECT_FALSE(client.IsConnected());
  }
}

// The start screen waits for the balance answer, then for the version check:
// each wait ends in the connect failure when the server closes, sends a bad
// frame or stays silent for the reply time-out.
TEST_F(NetClientTest, AnAwaitedReplyThatNeverComesFailsTheConnect) {
  TestServer balance;
  ASSERT_TRUE(balance.Listening());
  client.replyTimeout = 0.5;
  enum class Server { Silent, Closes, BadFrame };
  struct Case {
    const char* what;
    Server server;
    const char* log;
  } cases[] = {
      {"silent", Server::Silent, "no \"SCServerInfo\" from the server in time"},
      {"closes", Server::Closes, "the server closed the connection before \"SCServerInfo\""},
      {"bad frame", Server::BadFrame, "the server sent a bad stream before \"SCServerInfo\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    events->calls.clear();
    eng::Log::Clear();
    const int connection = balance.ConnectionCount();
    client.Connect(balance.ClientHost(), balance.Port(), ServerKind::BalancServer);
    ASSERT_TRUE(balance.ExpectMessage("CSServerInfo"));
    ASSERT_TRUE(PollUntil([&] { return client.AwaitingReply(); }));
    client.Poll();  // the wait's clocks start at the first poll that sees it
    const auto started = Clock::now();
    if (c.server == Server::Closes) balance.CloseClient(connection);
    if (c.server == Server::BadFrame) {
      std::vector<uint8_t> bad = LengthBytes(-5);
      bad.push_back(0);
      ASSERT_TRUE(balance.SendRaw(bad, {}, connection));
    }
    if (c.server == Server::Silent) {
      eng::Time::Advance(0.25);
      client.Poll();
      EXPECT_TRUE(events->calls.empty());
      EXPECT_TRUE(client.IsConnected());
      // Its engine time is over at once; the wall time the answer would take
      // holds it open until as many seconds have gone there too.
      eng::Time::Advance(0.25);
    }
    ASSERT_TRUE(PollUntil([&] { return !events->calls.empty(); }));
    if (c.server == Server::Silent) {
      EXPECT_GE(Clock::now() - started, std::chrono::milliseconds(500));
    }
    EXPECT_EQ(events->calls, (Calls{"NetConnectFailure"}));
    EXPECT_TRUE(eng::Log::Contains(c.log));
    EXPECT_TRUE(balance.WaitForClosed(connection));
    EXPECT_FALSE(client.AwaitingReply());
    client.Poll();
    EXPECT_EQ(events->calls.size(), 1u) << "reported once";
  }
}

TEST_F(NetClientTest, TheVersionCheckWaitEndsByTheReplyOrByTimeOut) {
  TestServer logic;
  ASSERT_TRUE(logic.Listening());
  client.replyTimeout = 0.5;

  // The reply arrives: no failure however long the screen then stays.
  ASSERT_TRUE(ConnectLogic(logic));
  client.AwaitReply("SCVersionCheckBack");
  ASSERT_TRUE(logic.Send(proto::SCVersionCheckBack{"", 0, ""}));
  ASSERT_TRUE(WaitCondition([&] { return !client.AwaitingReply(); }));
  eng::Time::Advance(1.0);
  client.Poll();
  EXPECT_EQ(events->Count("NetConnectFailure"), 0);
  EXPECT_TRUE(client.IsConnected());

  // Other messages do not end it; the time-out does, and closes: once its
  // engine time and as much wall time have gone.
  client.AwaitReply("SCVersionCheckBack");
  const auto started = Clock::now();
  ASSERT_TRUE(logic.Send(proto::SCErrorTip{"other", 0}));
  eng::Time::Advance(0.25);
  client.Poll();
  EXPECT_TRUE(client.AwaitingReply());
  eng::Time::Advance(0.25);
  ASSERT_TRUE(PollUntil([&] { return events->Count("NetConnectFailure") == 1; }));
  EXPECT_GE(Clock::now() - started, std::chrono::milliseconds(500));
  EXPECT_TRUE(logic.WaitForClosed());
  EXPECT_FALSE(client.IsConnected());

  // The client closing on its own ends the wait without a failure, and a
  // server close outside a wait stays silent until the next send.
  ASSERT_TRUE(ConnectLogic(logic));
  client.AwaitReply("SCVersionCheckBack");
  client.Close();
  eng::Time::Advance(1.0);
  client.Poll();
  EXPECT_EQ(events->Count("NetConnectFailure"), 1);
  ASSERT_TRUE(ConnectLogic(logic));
  logic.CloseClient();
  ASSERT_TRUE(WaitCondition([&] { return !client.IsConnected(); }));
  client.Poll();
  EXPECT_EQ(events->Count("NetConnectFailure"), 1);
  EXPECT_EQ(events->Count("ShowDisconnectBox"), 0);
}

// The wait goes up before the request leaves, so a server answering at once
// cannot leave it standing until the time-out closes a good connection; a
// request that cannot leave arms no wait.
TEST_F(NetClientTest, ARequestSentAwaitingItsReplyIsEndedByAnAnswerAtOnce) {
  TestServer logic;
  ASSERT_TRUE(logic.Listening());
  client.replyTimeout = 0.5;
  ASSERT_TRUE(ConnectLogic(logic));
  for (int round = 0; round < 20; ++round) {
    ASSERT_TRUE(client.SendAwaitingReply(proto::CSVersionCheck{"7"}, "SCVersionCheckBack"));
    EXPECT_TRUE(client.AwaitingReply());
    ASSERT_TRUE(logic.ExpectMessage("CSVersionCheck"));
    ASSERT_TRUE(logic.Send(proto::SCVersionCheckBack{"", 0, ""}));
    ASSERT_TRUE(WaitCondition([&] { return !client.AwaitingReply(); }));
  }
  eng::Time::Advance(1.0);
  client.Poll();
  EXPECT_EQ(events->Count("NetConnectFailure"), 0);
  EXPECT_TRUE(client.IsConnected());

  client.Close();
  events->calls.clear();
  EXPECT_FALSE(client.SendAwaitingReply(proto::CSVersionCheck{"7"}, "SCVersionCheckBack"));
  EXPECT_FALSE(client.AwaitingReply());
  EXPECT_EQ(events->calls, (Calls{"ShowDisconnectBox"}));
}

TEST_F(NetClientTest, AServerThatNeverReadsIsClosedPastTheSendBound) {
  TestServer logic;
  ASSERT_TRUE(logic.Listening());
  client.maxSendQueueBytes = 256 * 1024;
  ASSERT_TRUE(ConnectLogic(logic));
  logic.StopReading();
  NetMsg big;
  big.WriteString("CSBig");
  big.WriteString(std::string(64 * 1024, 'x'));

  events->calls.clear();
  int sends = 0;
  while (sends < 4000 && client.Send(big)) {
    ++sends;
    // Lets the worker write, so the socket buffers fill before the bound:
    // long enough for a worker kept waiting by a busy machine (at 1 ms a
    // loaded build machine once let only three sends through).
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_LT(sends, 4000) << "the queue never filled";
  EXPECT_GT(sends, 8) << "the socket buffers took some before the bound";
  EXPECT_TRUE(eng::Log::Contains("over the send bound"));
  EXPECT_FALSE(client.IsConnected());
  EXPECT_EQ(client.dispatcher.QueuedCount(), 0u);
  EXPECT_EQ(events->calls, (Calls{"ShowDisconnectBox"}));
  client.Send(big);
  EXPECT_EQ(events->calls, (Calls{"ShowDisconnectBox", "ShowDisconnectBox"}));
}

// A number that is not finite never leaves, by either send: the message is
// refused with one log line, the connection stays, and the next message goes.
TEST_F(NetClientTest, AMessageWithANonFiniteNumberIsNotSent) {
  TestServer logic;
  ASSERT_TRUE(logic.Listening());
  logic.Ignore("HeatBeat");
  ASSERT_TRUE(ConnectLogic(logic));
  events->calls.clear();
  eng::Log::Clear();
  EXPECT_FALSE(
      client.Send(proto::CSPosSync{1, std::numeric_limits<float>::quiet_NaN(), 3, 4, 5, 6}));
  EXPECT_FALSE(client.Send(proto::Build(
      proto::CSPosSync_Ai{-2, 1, 2, 3, 4, std::numeric_limits<float>::infinity(), 6})));
  EXPECT_TRUE(client.Send(proto::CSPosSync{1, 2, 3, 4, 5, 6}));
  const auto sent = logic.Expect<proto::CSPosSync>();
  ASSERT_TRUE(sent) << "the finite one came first";
  EXPECT_FLOAT_EQ(sent->posY, 2);
  EXPECT_TRUE(client.IsConnected());
  EXPECT_TRUE(events->calls.empty()) << "no disconnect box";
  EXPECT_EQ(LogCount("CSPosSync: a number that is not finite, not sent"), 1);
  EXPECT_EQ(LogCount("CSPosSync_Ai: a number that is not finite, not sent"), 1);
}

TEST_F(NetClientTest, AFloodPastTheReceiveBoundClosesAndKeepsWhatCameBefore) {
  TestServer logic;
  ASSERT_TRUE(logic.Listening());
  RecordErrorTips();
  struct Case {
    const char* what;
    size_t maxMessages;
    size_t maxBytes;
    size_t kept;
  } cases[] = {
      {"messages", 100, size_t{16} << 20, 100},
      // Each tip's payload is 26 bytes ("SCErrorTip", "t000", mode).
      {"bytes", 10000, 26 * 40, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tips.clear();
    eng::Log::Clear();
    client.maxReceiveMessages = c.maxMessages;
    client.maxReceiveBytes = c.maxBytes;
    const int connection = logic.ConnectionCount();
    ASSERT_TRUE(ConnectLogic(logic));
    std::vector<uint8_t> flood;
    for (int i = 0; i < 1000; ++i) {
      char text[24];
      std::snprintf(text, sizeof text, "t%03d", i);
      const std::vector<uint8_t> frame = FrameBytes(proto::SCErrorTip{text, 0});
      flood.insert(flood.end(), frame.begin(), frame.end());
    }
    ASSERT_EQ(FrameBytes(proto::SCErrorTip{"t000", 0}).size(), 4 + 26u);
    logic.SendRaw(flood, {}, connection);
    EXPECT_TRUE(logic.WaitForClosed(connection));
    ASSERT_TRUE(WaitCondition([&] { return !client.IsConnected(); }));
    EXPECT_EQ(client.dispatcher.QueuedCount(), c.kept);
    ASSERT_TRUE(PollUntil([&] { return client.dispatcher.QueuedCount() == 0; }));
    ASSERT_EQ(tips.size(), c.kept);
    for (size_t i = 0; i < tips.size(); ++i) {
      char text[24];
      std::snprintf(text, sizeof text, "t%03zu", i);
      EXPECT_EQ(tips[i].errorText, text);
    }
    EXPECT_EQ(LogCount("wait for dispatch"), 1);
  }
}

}  // namespace
}  // namespace aero::test
