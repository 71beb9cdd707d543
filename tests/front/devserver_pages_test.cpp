// The lobby's line page and real-name page against the stand-in game server,
// in-process: a guest reaches the lobby, moves to another line (and is logged
// in there again without a word), then completes the account's real-name
// data and takes the new name.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "front_world.h"
#include "in_process_devserver.h"

namespace aero::test {
namespace {

// Runs the client against an in-process game server, drives the lobby with scripts and judges the
// result from the UI, the client's log and the server's own output. SetUp starts the server before
// it points the client at the balance port. Server output is gathered in serverLog_, which
// ServerSaid searches under the same mutex. The test changes line first, so the real-name data
// then travel over the new connection.
class DevServerPagesTest : public FrontWorld {
 protected:
  void SetUp() override {
    FrontWorld::SetUp();
    devserver::DevOptions options;
    const auto keep = [this](std::string_view line) {
      std::lock_guard<std::mutex> lock(mutex_);
      serverLog_ += std::string(line) + "\n";
    };
    ASSERT_TRUE(server_.Start(options, devserver::DevOutput{keep, keep}));
    PointBalanceAt("127.0.0.1", server_.BalancePort());
  }
  void TearDown() override {
    FrontWorld::TearDown();
    // Members are destroyed in reverse order, serverLog_ and mutex_ before server_, so the server
    // has to be stopped here, while its output callback still has both to write to.
    server_.Stop();
  }
  bool ServerSaid(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    return serverLog_.find(text) != std::string::npos;
  }

 private:
  InProcessDevServer server_;
  std::mutex mutex_;
  std::string serverLog_;
};

TEST_F(DevServerPagesTest, AGuestChangesLineAndCompletesTheRealNameData) {
  Start();
  const eng::ScriptResult login = driver().RunText(kGuestToLobbyScript);
  ASSERT_EQ(login.exitCode, 0) << login.message;
  const eng::ScriptResult road = driver().RunText(R"script(
    click MainPanel/OtherInfo/ChangeLineBtn
    wait-active MainPanel/LineInfo/Line/List/Mask/Content/LineObj_2 5
    expect-text MainPanel/LineInfo/Line/List/Mask/Content/LineObj_1/LineName "1线(当前)"
    expect-active MainPanel/LineInfo/Line/List/Mask/Content/LineObj_1/ChangeBtn false
    expect-text MainPanel/LineInfo/Line/List/Mask/Content/LineObj_3/StateName "爆满"
    expect-text MainPanel/LineInfo/Line/List/Mask/Content/LineObj_4/StateName "维护"
    click MainPanel/LineInfo/Line/List/Mask/Content/LineObj_4/ChangeBtn
    expect-log "切换线路连接IP或端口异常"
    click MainPanel/LineInfo/Line/List/Mask/Content/LineObj_2/ChangeBtn
    expect-interactable MainPanel/LineInfo/CloseBtn false
  )script");
  ASSERT_EQ(road.exitCode, 0) << road.message;
  // The script ends right after the click, so the server's answer has to be polled for while
  // frames run.
  ASSERT_TRUE(RunUntil([this] { return ServerSaid("silent login as user 10001"); }));
  // The change is done once the new line has answered the login.
  EXPECT_TRUE(RunUntil([this] { return TipShown(MainPanel::kLineOkTip); }));
  EXPECT_TRUE(NetCenter::client().IsConnected());

  const eng::ScriptResult realName = driver().RunText(std::string(R"script(
    expect-active MainPanel/LineInfo false
    expect-interactable MainPanel/OtherInfo/ChangeLineBtn true
    click MainPanel/PlayerInfo/AccInfoBtn
    expect-active MainPanel/AccInfoPage true
    type MainPanel/AccInfoPage/MobileInputField "13800000000"
    click MainPanel/AccInfoPage/VeriCodeBtn
    expect-text MainPanel/AccInfoPage/VeriCodeBtn/Text "60"
  )script") + kRealNameThunderSteps + R"script(
    expect-active MainPanel/AccInfoPage false
  )script");
  ASSERT_EQ(realName.exitCode, 0) << realName.message;
  EXPECT_TRUE(ServerSaid("real-name data accepted for user 10001"));
  // These absences mean something only because the check above shows that the server did receive
  // and accept the data.
  for (const char* secret : {"110101199001011234", "Zhang San"}) {
    EXPECT_FALSE(ServerSaid(secret)) << "identity data stay out of the server's log";
    EXPECT_FALSE(Logged(secret)) << "and out of the client's";
  }
  const std::optional<SavedAccount> saved = SavedAccount::Load();
  ASSERT_TRUE(saved);
  EXPECT_FALSE(Logged(saved->password));
}

}  // namespace
}  // namespace aero::test
