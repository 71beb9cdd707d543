// The whole road of the account entry against the stand-in game server,
// in-process: start screen, online, guest registration, login, join, lobby;
// then the next start of the app logs in with the saved account.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "front_world.h"
#include "in_process_devserver.h"

namespace aero::test {
namespace {

// Walks a new guest from the start screen to the lobby, then starts the app's front again in the
// same process and logs in with what the first pass saved. The server keeps running between the
// two passes, so it still knows the account, while the client's connection and player data are
// cleared. The second pass depends on the first one's registration.
class DevServerRoadTest : public FrontWorld {
 protected:
  void SetUp() override {
    FrontWorld::SetUp();
    devserver::DevOptions options;
    options.notice = "欢迎来到测试服";
    ASSERT_TRUE(server_.Start(options));
    PointBalanceAt("127.0.0.1", server_.BalancePort());
  }
  void TearDown() override {
    FrontWorld::TearDown();
    server_.Stop();
  }

 private:
  InProcessDevServer server_;
};

TEST_F(DevServerRoadTest, GuestRegistrationLoginAndJoinReachTheLobby) {
  Start();
  // Confirming the registration tip fills in the account field, which is checked before the login
  // page is even shown. No step types an account or password.
  const eng::ScriptResult road = driver().RunText(R"(
    expect-open LoginPanel
    click LoginPanel/OnlineBtn
    expect-interactable LoginPanel/OnlineBtn false
    wait-active LoginPanel/OnlineOptionList 5
    expect-active LoginPanel/TopRightTran true
    expect-text LoginPanel/Notice/NoticeContent/Text "欢迎来到测试服"
    click LoginPanel/OnlineOptionList/KeyRegisterBtn
    wait-open TipPanel 5
    expect-interactable LoginPanel/OnlineOptionList/KeyRegisterBtn false
    click TipPanel/AffirmBtn
    expect-closed TipPanel
    expect-text LoginPanel/LoginPage/AccInputField "guest10001"
    click LoginPanel/OnlineOptionList/LoginBtn
    expect-active LoginPanel/LoginPage true
    click LoginPanel/LoginPage/LoginGameBtn
    wait-active LoginPanel/JoinGameBtn 5
    expect-active LoginPanel/IsReadProtocol true
    expect-active LoginPanel/OnlineOptionList false
    click LoginPanel/JoinGameBtn
    wait-open MainPanel 5
    expect-closed LoginPanel
    expect-text MainPanel/PlayerInfo/PlayerNameText "飞行员 : 游客10001"
  )");
  ASSERT_EQ(road.exitCode, 0) << road.message;
  // The id, the account name guest10001 and the shown name all carry the same number, given to the
  // first guest of this server.
  EXPECT_EQ(PlayerData::Instance().GetUserId(), 10001);
  EXPECT_EQ(PlayerData::Instance().GetGold(), 100000);
  const std::optional<SavedAccount> saved = SavedAccount::Load();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->account, "guest10001");
  EXPECT_FALSE(saved->password.empty());
  // Load gave the password back, yet the prefs file must not contain it in plain text.
  EXPECT_EQ(ReadFile(eng::Prefs::FilePath()).find(saved->password), std::string::npos);

  // The next start: the saved account fills the page and logs in as it is.
  NetCenter::client().Close();
  // With the player data reset, the id checked at the end can only come from the second login.
  PlayerData::Instance().ResetForTest();
  Start();
  // The field is filled before any registration in this pass, so the name comes from the saved
  // account. Pressing the register button again must open no tip panel.
  const eng::ScriptResult again = driver().RunText(R"(
    click LoginPanel/OnlineBtn
    wait-active LoginPanel/OnlineOptionList 5
    expect-text LoginPanel/LoginPage/AccInputField "guest10001"
    click LoginPanel/OnlineOptionList/KeyRegisterBtn
    expect-closed TipPanel
  )");
  ASSERT_EQ(again.exitCode, 0) << again.message;
  EXPECT_TRUE(TipShown(LoginPanel::kGuestDoneTip)) << "one guest registration per device";
  const eng::ScriptResult join = driver().RunText(R"(
    click LoginPanel/OnlineOptionList/LoginBtn
    click LoginPanel/LoginPage/LoginGameBtn
    wait-active LoginPanel/JoinGameBtn 5
    click LoginPanel/JoinGameBtn
    wait-open MainPanel 5
  )");
  ASSERT_EQ(join.exitCode, 0) << join.message;
  // The same id as in the first pass shows that the guest returned to the old account and no
  // second one was made.
  EXPECT_EQ(PlayerData::Instance().GetUserId(), 10001);
}

}  // namespace
}  // namespace aero::test
