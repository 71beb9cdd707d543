// The road from the load-balance server to a logic server, end to end: the
// client scene with its services on a paced headless host, against scripted
// servers on the loopback interface.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "net/catalogue/service_msgs.h"
#include "services_world.h"
#include "shell/root.h"
#include "tests/support/test_server.h"

namespace aero::test {
namespace {

// A logic connect's success reaches both hooks; each screen checks itself
// whether it is open.
const std::vector<std::string> kConnected = {"NetConnectSucceed", "ChangeLineSuccess"};

class ServerHandoverTest : public ServicesWorld {
 protected:
  void SetUp() override {
    ServicesWorld::SetUp();
    BuildWithServices(/*paced=*/true);
  }
  // Runs frames until the start screen heard of the connect's outcome.
  bool RunUntilHook(const std::string& hook, double seconds = 5.0) {
    return host().RunUntil(
        [&] {
          for (const std::string& h : hooks) {
            if (h == hook) return true;
          }
          return false;
        },
        seconds);
  }
  // The online button's connect.
  void ConnectToBalance(const TestServer& balance) {
    client().Connect(balance.ClientHost(), balance.Port(), ServerKind::BalancServer);
  }
};

TEST_F(ServerHandoverTest, TheBalanceServerNamesTheLogicServerAndNothingElseMovesTheSession) {
  TestServer balance, logic, elsewhere;
  ASSERT_TRUE(balance.Listening() && logic.Listening() && elsewhere.Listening());
  balance.RedirectTo(logic);

  ConnectToBalance(balance);
  ASSERT_TRUE(RunUntilHook("NetConnectSucceed")) << "no logic-server connection";
  EXPECT_TRUE(balance.ExpectMessage("CSServerInfo"));
  EXPECT_TRUE(balance.WaitForClosed(0)) << "the balance connection is closed";
  EXPECT_EQ(logic.ConnectionCount(), 1);
  EXPECT_EQ(client().GetServerKind(), ServerKind::LogicServer);
  EXPECT_EQ(hooks, kConnected);

  // A "SCServerInfo" on the logic connection is logged and changes nothing.
  eng::Log::Clear();
  ASSERT_TRUE(logic.Send(proto::SCServerInfo{0, elsewhere.ClientHost(), elsewhere.Port()}));
  ASSERT_TRUE(host().RunUntil(
      [] { return eng::Log::Contains(eng::LogLevel::Info, "SCServerInfo ignored"); }, 5.0));
  host().RunFrames(8);
  EXPECT_EQ(elsewhere.ConnectionCount(), 0);
  EXPECT_FALSE(logic.IsClosed());
  EXPECT_TRUE(client().IsConnected());
  EXPECT_EQ(hooks, kConnected);
  // The session still talks to the logic server.
  client().Send(proto::Build(proto::CSGetGameNotice{"还在"}));
  const auto notice = logic.Expect<proto::CSGetGameNotice>();
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->testText, "还在");
}

TEST_F(ServerHandoverTest, AnAnswerWithoutAUsableAddressEndsTheBalanceConnectionAsAFailure) {
  const struct {
    const char* name;
    std::string host;
    int port;
  } cases[] = {
      {"empty host", "", 9001},
      {"port 0", "127.0.0.1", 0},
      {"port above 65535", "127.0.0.1", 65536 + 9001},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    hooks.clear();
    TestServer balance;
    ASSERT_TRUE(balance.Listening());
    balance.OnMessage("CSServerInfo", [&c](TestServer& server, int connection, NetMsg&) {
      server.Send(proto::SCServerInfo{0, c.host, c.port}, connection);
    });
    ConnectToBalance(balance);
    ASSERT_TRUE(RunUntilHook("NetConnectFailure"));
    EXPECT_EQ(hooks, (std::vector<std::string>{"ChangeLineFail", "NetConnectFailure"}));
    EXPECT_TRUE(balance.WaitForClosed(0));
    EXPECT_EQ(balance.ConnectionCount(), 1);
    EXPECT_EQ(client().GetServerKind(), ServerKind::BalancServer) << "no logic connect started";
  }
}

TEST_F(ServerHandoverTest, AnUnreachableBalanceServerFallsBackToOneRandomDownloadedAddress) {
  TestServer logic;
  ASSERT_TRUE(logic.Listening());
  // A port that refuses connections: a server that stopped listening.
  TestServer closed;
  ASSERT_TRUE(closed.Listening());
  closed.StopListening();

  made.root->addresseList = {{"", logic.Port()}, {logic.Host(), logic.Port()}, {"10.0.0.1", 0}};
  std::vector<std::pair<int, int>> draws;
  eng::Random::SetSource([&](int lo, int hi) {
    draws.emplace_back(lo, hi);
    return 1;
  });
  client().Connect(closed.ClientHost(), closed.Port(), ServerKind::BalancServer);
  ASSERT_TRUE(RunUntilHook("NetConnectSucceed"));
  EXPECT_TRUE(eng::Log::Contains(eng::LogLevel::Error, "连接负载均衡服务器失败"));
  EXPECT_EQ(draws, (std::vector<std::pair<int, int>>{{0, 3}}));
  EXPECT_TRUE(logic.WaitForConnections(1));
  EXPECT_EQ(client().GetServerKind(), ServerKind::LogicServer);
  EXPECT_EQ(hooks, kConnected);
  EXPECT_EQ(closed.ConnectionCount(), 0);

  // A pick of an unusable entry tries nothing else: the failure tip.
  hooks.clear();
  eng::Random::SetSource([](int, int) { return 2; });
  client().Connect(closed.ClientHost(), closed.Port(), ServerKind::BalancServer);
  ASSERT_TRUE(RunUntilHook("NetConnectFailure"));
  EXPECT_EQ(hooks, std::vector<std::string>{"NetConnectFailure"});
  EXPECT_EQ(logic.ConnectionCount(), 1);
}

}  // namespace
}  // namespace aero::test
