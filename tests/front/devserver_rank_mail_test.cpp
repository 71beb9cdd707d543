// The rank and mail pages against the stand-in game server, in-process: a
// guest logs in, reads the rank table, claims both kinds of the day's award
// (a second claim of a kind is refused), takes a mail's gold and closes both
// pages.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "engine/ui/ui_text.h"
#include "front/main_panel.h"
#include "front_world.h"
#include "in_process_devserver.h"

namespace aero::test {
namespace {

// Checks gold on the client after claims made through the rank and mail pages, with a default
// in-process server answering them. The starting gold is read once after login, and both later
// totals are measured from it, so the mail check includes the rank awards. The order therefore
// matters: rank page first, then mail.
class DevServerRankMailTest : public FrontWorld {
 protected:
  void SetUp() override {
    FrontWorld::SetUp();
    ASSERT_TRUE(server_.Start({}));
    PointBalanceAt("127.0.0.1", server_.BalancePort());
  }
  void TearDown() override {
    FrontWorld::TearDown();
    server_.Stop();
  }

 private:
  InProcessDevServer server_;
};

TEST_F(DevServerRankMailTest, RankAwardAndMailGold) {
  Start();
  const eng::ScriptResult login = driver().RunText(kGuestToLobbyScript);
  ASSERT_EQ(login.exitCode, 0) << login.message;
  const int64_t startGold = PlayerData::Instance().GetGold();

  // The waits leave time for each reply before the next click. GetBtn1 is pressed twice on
  // purpose: the last press repeats a kind already claimed.
  const eng::ScriptResult rank = driver().RunText(R"(
    click MainPanel/PlayerInfo/RankInfoBtn
    expect-active MainPanel/RankInfo true
    expect-active MainPanel/MatchBtn1 false
    wait-active MainPanel/RankInfo/Rank/List/Mask/Content/RankObj_5 5
    expect-text MainPanel/RankInfo/Rank/List/Mask/Content/RankObj_0/RankNameText "列兵"
    click MainPanel/RankInfo/Rank/MyInfo/GetBtn1
    wait 0.5
    click MainPanel/RankInfo/Rank/MyInfo/GetBtn2
    wait 0.5
    click MainPanel/RankInfo/Rank/MyInfo/GetBtn1
    wait 0.5
    click MainPanel/RankInfo/CloseBtn
    expect-active MainPanel/RankInfo false
    expect-active MainPanel/MatchBtn1 true
  )");
  ASSERT_EQ(rank.exitCode, 0) << rank.message;
  // A granted repeat would make this 10 + 20 + 10 = 40 instead of 30.
  EXPECT_EQ(PlayerData::Instance().GetGold(), startGold + 10 + 20)
      << "kind 1, kind 2 (twice as much), and no second kind 1";
  EXPECT_TRUE(TipShown("今日奖励已领取"));

  const eng::ScriptResult mail = driver().RunText(R"(
    click MainPanel/PlayerInfo/MailBtn
    expect-active MainPanel/MailInfo true
    wait-active MainPanel/MailInfo/Mail/List/Mask/Content/MailObj_1 5
    expect-text MainPanel/MailInfo/Mail/List/Mask/Content/MailObj_1/Accessory "附件:黄金500"
    click MainPanel/MailInfo/Mail/List/Mask/Content/MailObj_1/GetBtn
    wait 0.5
    expect-active MainPanel/MailInfo/Mail/List/Mask/Content/MailObj_2 true
    click MainPanel/MailInfo/CloseBtn
    expect-active MainPanel/MailInfo false
  )");
  ASSERT_EQ(mail.exitCode, 0) << mail.message;
  // 530 is the 30 from the rank page plus the 500 attached to mail 1.
  EXPECT_EQ(PlayerData::Instance().GetGold(), startGold + 530);
  MainPanel* lobby = MainPanel::instance.get();
  ASSERT_NE(lobby, nullptr);
  EXPECT_EQ(lobby->skin->Find("MailInfo/Mail/List/Mask/Content/MailObj_1"), nullptr)
      << "the taken mail's row is gone";
  // The rank page is closed by now, so this lookup relies on Find reaching inactive objects too.
  // The text still shows the base award of 10, not the 30 claimed.
  auto* award = lobby->skin->Find("RankInfo/Rank/MyInfo/DayAwardText")->Get<eng::UiText>();
  EXPECT_EQ(award->text(), "每日奖励(黄金)\n【我的:10】");
}

}  // namespace
}  // namespace aero::test
