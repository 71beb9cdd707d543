// The start screen never stays locked: a server that never accepts, accepts
// and never answers, closes after the balance request or never answers the
// version check ends in the connect-failure tip with both entries back.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "front_world.h"
#include "net/catalogue/service_msgs.h"

namespace aero::test {
namespace {

class StartScreenDeadEndTest : public FrontWorld {
 protected:
  void SetUp() override {
    FrontWorld::SetUp();
    NetClient& client = NetCenter::client();
    // The host is paced: on a busy machine a press can take a good part of a
    // second, and the entries must be seen locked before the time-out ends.
    client.connectTimeout = 2.0;
    client.replyTimeout = 2.0;
  }
  void TearDown() override {
    NetClient& client = NetCenter::client();
    client.connectTimeout = 10.0;
    client.replyTimeout = 15.0;
    FrontWorld::TearDown();
  }
};

TEST_F(StartScreenDeadEndTest, EachSilentOrClosingServerGivesTheEntriesBack) {
  UnacceptingListener neverAccepts;
  ASSERT_TRUE(neverAccepts.Listening());
  TestServer silentBalance;
  // Closes once the request has come and the entries have been seen locked.
  TestServer closingBalance;
  TestServer silentLogic;
  TestServer toSilentLogic;
  toSilentLogic.RedirectTo(silentLogic);
  ASSERT_TRUE(silentBalance.Listening() && closingBalance.Listening() && silentLogic.Listening() &&
              toSilentLogic.Listening());

  const struct {
    const char* what;
    std::string host;
    int port;
    const char* log;
  } cases[] = {
      {"never accepts", "127.0.0.1", neverAccepts.Port(), "网络连接异常2："},
      {"accepts, never answers", silentBalance.ClientHost(), silentBalance.Port(),
       "no \"SCServerInfo\" from the server in time"},
      {"closes after the request", closingBalance.ClientHost(), closingBalance.Port(),
       "the server closed the connection before \"SCServerInfo\""},
      {"no version answer", toSilentLogic.ClientHost(), toSilentLogic.Port(),
       "no \"SCVersionCheckBack\" from the server in time"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    eng::Log::Clear();
    Start();
    PointBalanceAt(c.host, c.port);
    ASSERT_TRUE(driver().Click("LoginPanel/OnlineBtn"));
    EXPECT_FALSE(Interactable("OnlineBtn"));
    if (c.port == closingBalance.Port()) {
      ASSERT_TRUE(RunUntil([&] { return closingBalance.CountOf(proto::CSServerInfo::kName) > 0; }));
      closingBalance.CloseClient(TestServer::kLatest);
    }
    // Within the time-out and some slack for a busy machine.
    ASSERT_TRUE(RunUntil([this] { return TipShown(LoginPanel::kConnectFailedTip); }, 10.0));
    EXPECT_TRUE(Interactable("SoloBtn"));
    EXPECT_TRUE(Interactable("OnlineBtn"));
    EXPECT_FALSE(Active("OnlineOptionList"));
    EXPECT_TRUE(Logged(c.log));
    // Nothing answers at the address list's location either, and that is told.
    EXPECT_TRUE(RunUntil([this] { return Logged("address list download failed: "); }, 10.0));
    NetCenter::client().Close();
  }
}

}  // namespace
}  // namespace aero::test

namespace aero::test {
namespace {

// An update offer cut short (outdated set, the address's count running past
// the end, so the address reads empty) has nothing to download: the screen
// goes on to its online options instead of a box whose OK does nothing.
TEST_F(StartScreenDeadEndTest, AnOfferWithoutAUsableAddressGoesOnWithTheOptions) {
  const struct {
    const char* what;
    std::function<void(NetMsg&)> address;
  } cases[] = {
      {"cut short",
       [](NetMsg& m) {
         m.WriteInt(100);     // the address's byte count
         m.WriteString("a");  // and 5 bytes where 100 should follow
       }},
      {"plain http", [](NetMsg& m) { m.WriteString("http://127.0.0.1/aerolark.apk"); }},
      {"no host", [](NetMsg& m) { m.WriteString("https:///aerolark.apk"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    eng::Log::Clear();
    logic.OnMessage(std::string(proto::CSVersionCheck::kName),
                    [&c](TestServer& server, int connection, NetMsg&) {
                      NetMsg reply;
                      reply.WriteString("SCVersionCheckBack");
                      reply.WriteString("");
                      reply.WriteInt(100);
                      c.address(reply);
                      server.Send(reply, connection);
                    });
    Start();
    GoOnline();
    EXPECT_FALSE(panels().IsOpen("TipPanel")) << "no update box";
    EXPECT_TRUE(Active("OnlineOptionList"));
    EXPECT_TRUE(Active("TopRightTran"));
    EXPECT_TRUE(screen()->updateUrl.empty());
    EXPECT_TRUE(Logged("without a usable https address"));
    NetCenter::client().Close();
  }
}

}  // namespace
}  // namespace aero::test
