// Connecting: the load-balance handshake, the hand-over of outcomes to the main
// thread, failed and impossible connects, and the address family tag.
#include <gtest/gtest.h>

#include "net/server_config.h"
#include "tests/net/net_client_fixture.h"

namespace aero::test {
namespace {

using Calls = std::vector<std::string>;

// Follows the whole path: connect to the balance server, receive the logic server's address,
// close, connect there, and send the version check once the success is reported.
TEST_F(NetClientTest, BalanceHandshakeLeadsToTheLogicServerWithResultsOnTheMainThread) {
  TestServer balance, logic;
  ASSERT_TRUE(balance.Listening() && logic.Listening());
  balance.RedirectTo(logic);
  // What the battle manager's "SCServerInfo" handler and the start screen do.
  client.dispatcher.AddHandler("SCServerInfo", [&](NetMsg& msg) {
    const auto info = proto::Read<proto::SCServerInfo>(msg);
    client.Close();
    client.Connect(info.host, info.port, ServerKind::LogicServer);
  });
  events->onSucceed = [&] { client.Send(proto::Build(proto::CSVersionCheck{"1.0.0"})); };

  client.Connect(balance.ClientHost(), balance.Port(), ServerKind::BalancServer);
  const auto serverInfo = balance.ExpectMessage("CSServerInfo");
  ASSERT_TRUE(serverInfo);
  // Encode gives the payload without the frame length: 4 bytes of count plus the 12 letters of
  // "CSServerInfo".
  EXPECT_EQ(serverInfo->Encode().size(), 16u) << "the name and nothing else";
  EXPECT_TRUE(events->calls.empty()) << "nothing reaches the screens before Poll";

  ASSERT_TRUE(PollUntil([&] { return !events->calls.empty(); }));
  // Both calls come from the logic connection. The balance connection's success adds none, so a
  // screen hears of a success once.
  EXPECT_EQ(events->calls, (Calls{"NetConnectSucceed", "ChangeLineSuccess"}));
  // Screen events must arrive on the thread that calls Poll, not on the one that found out the
  // outcome.
  for (std::thread::id id : events->threads) EXPECT_EQ(id, mainThread);
  EXPECT_EQ(client.GetServerKind(), ServerKind::LogicServer);
  EXPECT_TRUE(balance.WaitForClosed()) << "the balance connection is closed on the way";
  const auto check = logic.Expect<proto::CSVersionCheck>();
  ASSERT_TRUE(check);
  EXPECT_EQ(check->version, "1.0.0");

  // Frames from the logic server reach their handler in order, however the
  // stream cuts them.
  RecordErrorTips();
  std::vector<uint8_t> bytes;
  for (const proto::SCErrorTip& tip : {proto::SCErrorTip{"一", 0}, proto::SCErrorTip{"two", 1},
                                       proto::SCErrorTip{"网络连接", 2}}) {
    const std::vector<uint8_t> frame = FrameBytes(tip);
    bytes.insert(bytes.end(), frame.begin(), frame.end());
  }
  // These sizes cut the stream after bytes 1, 4, 5, 22 and 24, all inside the first frame of 29
  // bytes: within its length, right after it, and within its payload.
  const size_t chunks[] = {1, 3, 1, 17, 2};
  ASSERT_TRUE(logic.SendRaw(bytes, chunks));
  ASSERT_TRUE(PollUntil([&] { return tips.size() == 3; }));
  EXPECT_EQ(tips[0].errorText, "一");
  EXPECT_EQ(tips[1].errorText, "two");
  EXPECT_EQ(tips[1].tipMode, 1);
  EXPECT_EQ(tips[2].errorText, "网络连接");
  EXPECT_EQ(tips[2].tipMode, 2);
}

TEST_F(NetClientTest, UnreachableBalanceServerLeadsToARandomAddressOnePollLater) {
  TestServer closed, fallback;
  ASSERT_TRUE(closed.Listening() && fallback.Listening());
  // The server listens first to get a real port and then stops, so a connect to that port is
  // refused.
  closed.StopListening();
  // What the battle manager does with the downloaded address list.
  events->onRandomConnect = [&] {
    // The callback starts a new connect from inside Poll. Poll must therefore take the old result
    // before calling it, or it could wipe out the outcome of the new connect.
    client.Close();
    client.Connect(fallback.ClientHost(), fallback.Port(), ServerKind::LogicServer);
  };
  client.Connect(closed.ClientHost(), closed.Port(), ServerKind::BalancServer);
  // WaitCondition waits without polling, so the result stays pending and the screens have heard
  // nothing yet.
  ASSERT_TRUE(WaitCondition([&] { return client.PendingResult() != NetState::None; }));
  EXPECT_EQ(client.PendingResult(), NetState::RandomConnectAddress);
  EXPECT_TRUE(events->calls.empty());
  EXPECT_TRUE(eng::Log::Contains(eng::LogLevel::Error, "网络连接异常2："));
  EXPECT_TRUE(eng::Log::Contains(eng::LogLevel::Error, "连接负载均衡服务器失败"));

  client.Poll();
  EXPECT_EQ(events->calls, (Calls{"RandomConnectAddress"}));
  // Taken by Poll; the fallback's own outcome may already have arrived.
  EXPECT_NE(client.PendingResult(), NetState::RandomConnectAddress);
  // The three calls are the failed balance connect's one and the fallback's two, since a logic
  // connect reports its success as a pair.
  ASSERT_TRUE(PollUntil([&] { return events->calls.size() == 3; }));
  EXPECT_EQ(events->calls,
            (Calls{"RandomConnectAddress", "NetConnectSucceed", "ChangeLineSuccess"}));
  EXPECT_TRUE(fallback.WaitForConnections(1));
}

// Every failure gives the screen that waits an outcome, also a connect that
// cannot even start.
TEST_F(NetClientTest, FailedConnectsRecordTheFailureOfTheirKind) {
  TestServer closed;
  ASSERT_TRUE(closed.Listening());
  closed.StopListening();
  // The calls depend on the server kind and not on the cause. The cause shows in the log: 70000
  // and -5 are outside the port range and fail before the connect starts, while port 0 and an
  // empty host fail during it.
  const int refusedPort = closed.Port();
  struct Case {
    const char* what;
    std::string host;
    int port;
    ServerKind kind;
    Calls expected;
    const char* log;
  } cases[] = {
      {"balance refused",
       "127.0.0.1",
       refusedPort,
       ServerKind::BalancServer,
       {"RandomConnectAddress"},
       "网络连接异常2："},
      {"logic refused",
       "127.0.0.1",
       refusedPort,
       ServerKind::LogicServer,
       {"ChangeLineFail", "NetConnectFailure"},
       "网络连接异常2："},
      {"logic with an empty host",
       "",
       refusedPort,
       ServerKind::LogicServer,
       {"ChangeLineFail", "NetConnectFailure"},
       "网络连接异常2："},
      {"logic with port 0",
       "127.0.0.1",
       0,
       ServerKind::LogicServer,
       {"ChangeLineFail", "NetConnectFailure"},
       "网络连接异常2："},
      {"balance that cannot start",
       "127.0.0.1",
       70000,
       ServerKind::BalancServer,
       {"RandomConnectAddress"},
       "网络连接异常1："},
      {"logic that cannot start",
       "127.0.0.1",
       -5,
       ServerKind::LogicServer,
       {"ChangeLineFail", "NetConnectFailure"},
       "网络连接异常1："},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng::Log::Clear();
    // The same client serves all cases, so calls and log are emptied first; otherwise the wait
    // below would end at once on the previous case's calls.
    events->calls.clear();
    client.Connect(c.host, c.port, c.kind);
    ASSERT_TRUE(PollUntil([&] { return !events->calls.empty(); }));
    EXPECT_EQ(events->calls, c.expected);
    EXPECT_TRUE(eng::Log::Contains(eng::LogLevel::Error, c.log));
    EXPECT_FALSE(client.IsConnected());
  }
}

TEST_F(NetClientTest, AnIpv6TagSelectsTheFamily) {
  TestServer v6(TestServer::Family::V6);
  // A machine without an IPv6 loopback cannot run this test, so it is skipped there and does not
  // fail.
  if (!v6.Listening()) GTEST_SKIP() << "no ::1 here";
  struct Case {
    std::string host;
    bool connects;
  } cases[] = {
      {"::1&&ipv6", true},         // IPv6 connect to the address before the tag
      {"::1", false},              // untagged: an IPv4 connect, which cannot reach ::1
      {"::1&&ipv4", false},        // any other tag is no tag
      {"::1&&ipv6&&extra", true},  // only the second part counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    events->calls.clear();
    client.Connect(c.host, v6.Port(), ServerKind::LogicServer);
    ASSERT_TRUE(PollUntil([&] { return !events->calls.empty(); }));
    // The first call is enough to tell the outcomes apart: a success begins with
    // "NetConnectSucceed", a failed logic connect with "ChangeLineFail".
    EXPECT_EQ(events->calls.front(), c.connects ? "NetConnectSucceed" : "ChangeLineFail");
  }
}

TEST_F(NetClientTest, ABracketedIpv6BalanceAddressConnectsOverIpv6) {
  TestServer v6(TestServer::Family::V6);
  if (!v6.Listening()) GTEST_SKIP() << "no ::1 here";
  // An untagged "::1" is tried over IPv4, as the test above shows, so the parsed host must come
  // back in a form that makes Connect choose IPv6.
  const auto address = ParseBalanceAddress("[::1]:" + std::to_string(v6.Port()));
  ASSERT_TRUE(address);
  client.Connect(address->host, address->port, ServerKind::BalancServer);
  // The request reaching the IPv6 listener proves the connection; no Poll is needed for it to be
  // sent.
  EXPECT_TRUE(v6.ExpectMessage("CSServerInfo"));
}

// The client keeps one pending result, not a queue of them, so a screen is not told of a failure
// that a later connect has already overtaken.
TEST_F(NetClientTest, ANewerOutcomeReplacesOneNotYetTaken) {
  TestServer closed, logic;
  closed.StopListening();
  client.Connect("127.0.0.1", closed.Port(), ServerKind::LogicServer);
  ASSERT_TRUE(
      WaitCondition([&] { return client.PendingResult() == NetState::ConnectLogicServerFail; }));
  client.Connect(logic.ClientHost(), logic.Port(), ServerKind::LogicServer);
  // Still no Poll up to here: the failure is pending when the second connect starts, and the
  // success has to overwrite it.
  ASSERT_TRUE(
      WaitCondition([&] { return client.PendingResult() == NetState::ConnectLogicServerSuccess; }));
  client.Poll();
  // Had both outcomes been kept, "ChangeLineFail" and "NetConnectFailure" would stand in front of
  // these two.
  EXPECT_EQ(events->calls, (Calls{"NetConnectSucceed", "ChangeLineSuccess"}));
}

}  // namespace
}  // namespace aero::test
