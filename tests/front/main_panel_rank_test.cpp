// The lobby's rank page against the scripted logic server: opening and
// closing it, the player's block and the rank table from each answer, and the
// two daily-award claims.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/platform/android_bridge.h"
#include "engine/platform/app.h"
#include "lobby_world.h"

namespace aero::test {
namespace {

// The tests open the lobby, feed it rank answers and read back the texts, the requests sent and
// the banner calls recorded by the Android bridge. Info keeps the player's own values fixed, so
// that a test normally varies only the rows. The platform flag and the bridge's call record are
// static state that outlives a test, which is why SetUp and TearDown both reset them.
class RankTest : public LobbyWorld {
 protected:
  // On the Android side, so that the banner calls reach the bridge.
  void SetUp() override {
    LobbyWorld::SetUp();
    eng::App::SetIsAndroidForTest(true);
    // Cleared after the base set-up, so calls recorded up to here are not counted.
    eng::AndroidBridge::ClearCalls();
  }
  void TearDown() override {
    LobbyWorld::TearDown();
    // Switched back only after the base has torn down, so the lobby world ends on the same
    // platform side it ran on.
    eng::App::SetIsAndroidForTest(false);
    eng::AndroidBridge::ClearCalls();
  }
  std::vector<eng::SceneObject*> RankRows() { return ShownRows("RankInfo/Rank/List/Mask/Content"); }
  // Counts every matching call since the last clear, so a test takes the count before an action
  // and expects it to grow by one.
  static int AdCalls(const std::string& method) {
    const auto& calls = eng::AndroidBridge::Calls();
    return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                          [&](const auto& c) { return c.method == method; }));
  }
  static proto::SCGetRankInfoBack Info(std::vector<proto::RankRow> rows) {
    proto::SCGetRankInfoBack info;
    info.myRankName = "少尉";
    info.myRankPoints = 120;
    info.myDayAward = 50;
    info.myWinRate = "45%";
    info.ranks = std::move(rows);
    return info;
  }
};

TEST_F(RankTest, OpeningAsksOnceAndLocksTheLobbyUntilClosed) {
  OpenLobby();
  // Read after the lobby has opened, so a banner shown by the opening itself is part of the
  // starting count.
  const int shown = AdCalls("ShowBannerAD");
  Press("PlayerInfo/RankInfoBtn");
  EXPECT_TRUE(Next<proto::CSGetRankInfo>(logic));
  EXPECT_TRUE(Shown("RankInfo"));
  for (const char* match : {"MatchBtn1", "MatchBtn2", "MatchBtn3"}) EXPECT_FALSE(Shown(match));
  EXPECT_FALSE(Usable("PlayerInfo/MailBtn"));
  EXPECT_EQ(AdCalls("ShowBannerAD"), shown + 1);

  // Already open: a second open sends nothing.
  lobby()->OnRankInfoBtn();
  // Waits on the server before counting: checked at once, a second request could still be on its
  // way and the count of 1 would prove nothing.
  SendMarkAndWait();
  EXPECT_EQ(logic.CountOf("CSGetRankInfo"), 1);
  EXPECT_EQ(AdCalls("ShowBannerAD"), shown + 1);

  const int hidden = AdCalls("HideBannerAD");
  Press("RankInfo/CloseBtn");
  EXPECT_FALSE(Shown("RankInfo"));
  for (const char* match : {"MatchBtn1", "MatchBtn2", "MatchBtn3"}) EXPECT_TRUE(Shown(match));
  EXPECT_TRUE(Usable("PlayerInfo/MailBtn"));
  EXPECT_EQ(AdCalls("HideBannerAD"), hidden + 1);
}

TEST_F(RankTest, EachAnswerWritesTheBlockAndReplacesEveryRow) {
  OpenLobby();
  Press("PlayerInfo/RankInfoBtn");
  Arrive(Info({{"列兵", 0, 10, "0%"}, {"下士", 50, 20, "30%"}, {"少尉", 100, 50, "45%"}}));
  // Each caption wraps the player's value in a fixed text, so 120 points become 【我的:120】 on the
  // second line.
  const struct {
    const char* path;
    const char* text;
  } block[] = {{"RankNameText", "军衔\n【少尉】"},
               {"NeedValueText", "需要军衔分\n【我的:120】"},
               {"DayAwardText", "每日奖励(黄金)\n【我的:50】"},
               {"WinRateText", "胜率要求\n【我的:45%】"}};
  for (const auto& b : block) {
    EXPECT_EQ(LobbyText(std::string("RankInfo/Rank/MyInfo/") + b.path), b.text) << b.path;
  }
  std::vector<eng::SceneObject*> rows = RankRows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(RowText(rows[0], "RankNameText"), "列兵");
  // This row needs 50 points and awards 20; the values differ, so swapped columns would fail here.
  EXPECT_EQ(RowText(rows[1], "NeedValue"), "50");
  EXPECT_EQ(RowText(rows[1], "DayAwardText"), "20");
  EXPECT_EQ(RowText(rows[2], "RankNameText"), "少尉");
  EXPECT_EQ(RowText(rows[2], "WinRateText"), "45%");
  EXPECT_FALSE(LobbyNode("RankInfo/Rank/List/Mask/Content/RankObj")->ownActive());

  // One row after three: the table must hold 1, where appending would give 4.
  Arrive(Info({{"上尉", 900, 80, "60%"}}));
  host().RunFrames(1);
  rows = RankRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(RowText(rows[0], "RankNameText"), "上尉");

  // No rows: an empty table under a written block.
  proto::SCGetRankInfoBack none = Info({});
  // The name differs from the earlier answers' 少尉, so the block check below can pass only if this
  // answer was written too.
  none.myRankName = "中尉";
  Arrive(none);
  host().RunFrames(1);
  EXPECT_TRUE(RankRows().empty());
  EXPECT_EQ(LobbyText("RankInfo/Rank/MyInfo/RankNameText"), "军衔\n【中尉】");
}

TEST_F(RankTest, ACountBeyondTheMessageStopsWhenItIsUsedUp) {
  OpenLobby();
  // Written field by field because the count has to disagree with the rows. The order is name,
  // points, award, win rate, row count, then each row's name, needed points, award and win rate.
  NetMsg msg;
  msg.WriteString(proto::SCGetRankInfoBack::kName);
  msg.WriteString("少尉");
  msg.WriteInt(120);
  msg.WriteInt(50);
  msg.WriteString("45%");
  // Announces 1000 rows while one follows; reading on by the count alone would add up to 999 rows
  // with no data behind them.
  msg.WriteInt(1000);
  msg.WriteString("列兵");
  msg.WriteInt(0);
  msg.WriteInt(10);
  msg.WriteString("0%");
  ASSERT_TRUE(logic.Send(msg));
  SendMarkAndWait();
  host().RunFrames(1);
  // The one whole row the message holds shows; the count's rest is not there.
  const std::vector<eng::SceneObject*> rows = RankRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(RowText(rows[0], "RankNameText"), "列兵");
  EXPECT_EQ(RowText(rows[0], "DayAwardText"), "10");
  EXPECT_EQ(RowText(rows[0], "WinRateText"), "0%");
  // The page was never opened in this test, yet the answer fills the block and the table.
  EXPECT_EQ(LobbyText("RankInfo/Rank/MyInfo/RankNameText"), "军衔\n【少尉】");
}

TEST_F(RankTest, EveryClaimTapSendsItsKind) {
  OpenLobby();
  Press("PlayerInfo/RankInfoBtn");
  ASSERT_TRUE(Next<proto::CSGetRankInfo>(logic));
  // The first button is pressed twice with no answer in between: a claim does not lock its button,
  // and the panel does not drop the repeat.
  for (const char* button : {"GetBtn1", "GetBtn1", "GetBtn2"}) {
    Press(std::string("RankInfo/Rank/MyInfo/") + button);
  }
  // The claims are read in the order of the presses, so 1, 1, 2 also shows that each button sends
  // its own kind.
  for (int kind : {1, 1, 2}) {
    std::optional<proto::CSGetDayAward> claim = Next<proto::CSGetDayAward>(logic);
    ASSERT_TRUE(claim);
    EXPECT_EQ(claim->awardKind, kind);
  }
}

}  // namespace
}  // namespace aero::test
