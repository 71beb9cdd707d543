// An account on the stand-in keeps what the player made of it, in-process
// and end to end: a guest saves a paint and takes a real name, fights a quick
// match (its gold reaches the lobby, its mail mark shows), changes line (the
// connection really moves, and the silent re-login brings back the paint, the
// name, the gold and the new line), and after a restart of the stand-in a
// login finds them all still there.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>

#include "front/saved_account.h"
#include "in_process_devserver.h"
#include "lobby_world.h"
#include "tests/tools/devserver/dev_client.h"

namespace aero::test {
namespace {

class DevServerAccountTest : public LobbyWorld {
 protected:
  void SetUp() override {
    LobbyWorld::SetUp();
    options_.fightSeconds = 3;
    options_.matchSize = 2;
    options_.matchWait = 0;
    ASSERT_TRUE(Restart());
    PointBalanceAt("127.0.0.1", server_.BalancePort());
  }
  ::testing::AssertionResult Restart() {
    server_.Stop();
    const auto keep = [this](std::string_view line) {
      std::lock_guard<std::mutex> lock(mutex_);
      serverLog_ += std::string(line) + "\n";
    };
    return server_.Start(options_, devserver::DevOutput{keep, keep});
  }
  bool ServerSaid(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    return serverLog_.find(text) != std::string::npos;
  }
  void TearDown() override {
    LobbyWorld::TearDown();
    server_.Stop();
  }

  devserver::DevOptions options_;
  InProcessDevServer server_;
  std::mutex mutex_;
  std::string serverLog_;  // guarded by mutex_
};

TEST_F(DevServerAccountTest, PaintNameGoldAndLineOutliveAFightALineChangeAndARestart) {
  Start();
  eng::PhysicsWorld::Install(host().loop());
  BuildLobbyDemo(*made.root);
  BuildCameraRig(scene());
  const eng::ScriptResult road = driver().RunText(kGuestToLobbyScript);
  ASSERT_EQ(road.exitCode, 0) << road.message;
  const int64_t startGold = PlayerData::Instance().GetGold();

  const eng::ScriptResult made = driver().RunText(std::string(R"script(
    click MainPanel/OtherInfo/ColorInfoBtn
  )script") + kSaveBluePaintSteps + R"script(
    click MainPanel/SkinInfo/BackBtn
    click MainPanel/PlayerInfo/AccInfoBtn
    type MainPanel/AccInfoPage/MobileInputField "13800000000"
  )script" + kRealNameThunderSteps + R"script(
    expect-active MainPanel/PlayerInfo/AccInfoBtn false
    expect-active MainPanel/PlayerInfo/MailBtn/TipImg false
  )script");
  ASSERT_EQ(made.exitCode, 0) << made.message;

  // A quick match against one computer pilot, to its end and back.
  const eng::ScriptResult fight = driver().RunText(R"script(
    click MainPanel/MatchBtn1
    wait-open ControlPanel 20
    wait-open FightOverPanel 20
    click FightOverPanel
    wait-open MainPanel 15
    wait-closed ControlPanel 2
    expect-active MainPanel/PlayerInfo/MailBtn/TipImg true
  )script");
  ASSERT_EQ(fight.exitCode, 0) << fight.message;
  const int64_t foughtGold = PlayerData::Instance().GetGold();
  EXPECT_GT(foughtGold, startGold) << "the fight's gold reaches the lobby's total";
  EXPECT_GT(PlayerData::Instance().GetFlyMinutes(), 0);

  // Line 2 is a port of its own: the connection moves there.
  const eng::ScriptResult line = driver().RunText(R"script(
    click MainPanel/OtherInfo/ChangeLineBtn
    wait-active MainPanel/LineInfo/Line/List/Mask/Content/LineObj_2 5
    click MainPanel/LineInfo/Line/List/Mask/Content/LineObj_2/ChangeBtn
    wait-text MainPanel/OtherInfo/LineText "线路 :   2线" 10
    expect-text MainPanel/PlayerInfo/PlayerNameText "飞行员 : Thunder"
    expect-text MainPanel/OtherInfo/ColorText "涂料 :    蓝色"
    expect-active MainPanel/PlayerInfo/AccInfoBtn false
  )script");
  ASSERT_EQ(line.exitCode, 0) << line.message;
  EXPECT_EQ(PlayerData::Instance().GetGold(), foughtGold);
  EXPECT_TRUE(ServerSaid("silent login as user " +
                         std::to_string(PlayerData::Instance().GetUserId()) + " on line 2"));

  // A restart: the account file brings everything back.
  const std::optional<SavedAccount> saved = SavedAccount::Load();
  ASSERT_TRUE(saved);
  ASSERT_TRUE(Restart());
  for (int32_t onLine : {1, 2}) {
    SCOPED_TRACE(onLine);
    devserver::test::DevClient again(server_.LinePort(onLine));
    ASSERT_TRUE(again.Send(proto::CSSimulationLogin{saved->account, saved->password}));
    const auto back = again.Expect<proto::SCSimulationLoginBack>();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->profile.playerName, "Thunder");
    EXPECT_EQ(back->profile.skinNum, 2);
    EXPECT_EQ(back->profile.gold, foughtGold);
    EXPECT_EQ(back->profile.lineNum, onLine);
  }
}

}  // namespace
}  // namespace aero::test
