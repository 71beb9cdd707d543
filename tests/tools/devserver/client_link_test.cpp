// The game's own server connection against the stand-in: from the load-balance
// port to the logic port, the version check and a guest registration, all as
// the start screen drives them.
#include <gtest/gtest.h>

#include "net/net_client.h"
#include "net/net_events.h"
#include "tests/tools/devserver/dev_client.h"

namespace aero::devserver::test {
namespace {

// Runs the game's NetClient through a chain in which each reply triggers the next request: server
// address, version check, registration, login. The handlers fill local optionals and the test
// polls until the login reply is in, a failure is counted or the deadline passes. This type turns
// the connection callbacks into counters, which the loop reads to know when to send the version
// check.
struct LinkEvents : NetEvents {
  void NetConnectSucceed() override { ++succeeded; }
  void NetConnectFailure() override { ++failed; }
  void RandomConnectAddress() override { ++failed; }
  int succeeded = 0;
  int failed = 0;
};

TEST_F(DevServerTest, TheClientReachesTheLogicPortThroughTheBalancePort) {
  options.notice = "欢迎";
  StartServer();
  NetClient client;
  auto owned = std::make_unique<LinkEvents>();
  // SetEvents() takes the ownership, so this plain pointer is the way left to read the counters;
  // it is valid as long as the client keeps the object.
  LinkEvents* events = owned.get();
  client.SetEvents(std::move(owned));

  std::optional<proto::SCVersionCheckBack> version;
  std::optional<proto::SCRegisterBack> reg;
  std::optional<proto::SCLoginBack> login;
  client.dispatcher.AddHandler("SCServerInfo", [&](NetMsg& msg) {
    const auto info = proto::Read<proto::SCServerInfo>(msg);
    // The balance connection is given up before the logic port is dialled, as one NetClient serves
    // both in turn.
    client.Close();
    client.Connect(info.host, info.port, ServerKind::LogicServer);
  });
  client.dispatcher.AddHandler("SCVersionCheckBack", [&](NetMsg& msg) {
    version = proto::Read<proto::SCVersionCheckBack>(msg);
    client.Send(proto::Build(Register(2)));
  });
  client.dispatcher.AddHandler("SCRegisterBack", [&](NetMsg& msg) {
    reg = proto::Read<proto::SCRegisterBack>(msg);
    client.Send(proto::Build(proto::CSLogin{reg->account, reg->password}));
  });
  client.dispatcher.AddHandler("SCLoginBack",
                               [&](NetMsg& msg) { login = proto::Read<proto::SCLoginBack>(msg); });

  client.Connect("127.0.0.1", server->BalancePort(), ServerKind::BalancServer);
  int sentVersion = 0;
  const auto deadline = std::chrono::steady_clock::now() + kWait;
  while (!login && events->failed == 0 && std::chrono::steady_clock::now() < deadline) {
    client.Poll();
    // Sends one version check for each newly counted success, not one for each turn of the loop.
    if (events->succeeded > sentVersion) {
      sentVersion = events->succeeded;
      client.Send(proto::Build(proto::CSVersionCheck{"1.0.0"}));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  client.Shutdown();
  EXPECT_EQ(events->failed, 0);
  // Two connections are made but one success is expected: reaching the balance port does not
  // count, so the version check goes to the logic port.
  EXPECT_EQ(events->succeeded, 1);
  ASSERT_TRUE(version);
  EXPECT_EQ(version->noticeText, "欢迎");
  ASSERT_TRUE(reg);
  EXPECT_EQ(reg->result, 1);
  ASSERT_TRUE(login);
  EXPECT_EQ(login->result, 0);
  EXPECT_EQ(login->profile.userId, 10001);
}

}  // namespace
}  // namespace aero::devserver::test
