// The HUD at the own aircraft's death and at the fight's end, over a small
// fight connected to the scripted test server: the respawn countdown's
// texts, bar and its one "CSRebirthSync"; the fight-end order with and
// without the result screen, the end countdown, and the way back into the
// lobby, also with no own aircraft.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/ui_button.h"
#include "net/catalogue/battle_msgs.h"
#include "net/catalogue/battle_sync_msgs.h"
#include "tests/battle/fight_end_fixture.h"

namespace aero::test {
namespace {

constexpr const char* kCountText = "ReFightProgress/ReFightCountText";
constexpr const char* kCountFill = "ReFightProgress/ReFightHandle";

class RespawnEndTest : public FightEndWorld {
 protected:
  void OpenConnectedFight() {
    OpenFight({{201, 2, Ahead(0, 0, 100)}}, /*radar=*/false);
    Connect();
  }
  // The fight's end as the battle manager hands it over, unread.
  void EndFight(proto::SCFightEnd end) {
    NetMsg msg = proto::Build(end);
    hud()->SCFightEnd(msg);
  }
  static proto::SCFightEnd ResultThree(std::vector<proto::ScoreRow> rows = {}) {
    proto::SCFightEnd end;
    end.result = 3;
    end.rows = std::move(rows);
    return end;
  }
  static std::vector<proto::ScoreRow> Rows() {
    return {{1, "P77", "少尉", 30, 1, 2, kOwnId}, {2, "P201", "中士", 20, 2, 1, 201}};
  }
};

TEST_F(RespawnEndTest, DeathCountsDownAndAsksForTheRespawnOnce) {
  OpenConnectedFight();
  ASSERT_EQ(own->GetRebirthInterval(), 15);
  hud()->IsDeath();
  EXPECT_FALSE(hud()->scoreBtn->interactable()) << "locked until the board's answer";
  EXPECT_TRUE(server.ExpectMessage("CSGetFightInfo"));
  EXPECT_EQ(Text(kCountText), "修复中 - 15.0s");
  EXPECT_TRUE(Shown("ReFightProgress"));
  EXPECT_FALSE(Shown("StateProgress"));
  EXPECT_FALSE(Shown("FlyState")) << "the flight controls hide";
  EXPECT_FLOAT_EQ(Fill(kCountFill), 0);

  const struct {
    int frames;  // since the death, at 1/64 s
    const char* text;
    float fill;
  } steps[] = {
      {1, "修复中 - 15.0s", 1.0f / 960},     {320, "修复中 - 10.0s", 1.0f / 3},
      {352, "修复中 - 9.50s", 5.5f / 15},    {480, "修复中 - 7.50s", 0.5f},
      {959, "修复中 - 0.02s", 959.0f / 960},
  };
  int ran = 0;
  for (const auto& s : steps) {
    host().RunFrames(s.frames - ran);
    ran = s.frames;
    EXPECT_EQ(Text(kCountText), s.text) << s.frames;
    EXPECT_NEAR(Fill(kCountFill), s.fill, 1e-5) << s.frames;
  }
  EXPECT_EQ(server.CountOf("CSRebirthSync"), 0);
  Node("FightInfo")->SetOwnActive(true);  // the board the death asked for
  host().RunFrames(1);
  EXPECT_FALSE(Shown("ReFightProgress"));
  EXPECT_TRUE(Shown("StateProgress"));
  EXPECT_TRUE(Shown("FlyState"));
  EXPECT_FALSE(Shown("FightInfo")) << "the board closes with the respawn";
  auto rebirth = server.Expect<proto::CSRebirthSync>();
  ASSERT_TRUE(rebirth);
  EXPECT_EQ(rebirth->userId, kOwnId);
  host().RunFrames(64 * 3);
  EXPECT_EQ(CountAtServer("CSRebirthSync", 2, std::chrono::milliseconds(100)), 1);
}

// The server's own time arriving mid-countdown replaces the countdown: one
// bar, one request, at the server's time.
TEST_F(RespawnEndTest, ASecondRespawnTimeRestartsTheCountdownAndSendsOneRequest) {
  OpenConnectedFight();
  hud()->IsDeath();
  host().RunFrames(128);
  hud()->ResetDeathIE(4);
  EXPECT_EQ(Text(kCountText), "修复中 - 4.00s");
  host().RunFrames(64 * 4 - 1);
  EXPECT_EQ(server.CountOf("CSRebirthSync"), 0);
  host().RunFrames(1);
  EXPECT_EQ(CountAtServer("CSRebirthSync"), 1);
  host().RunFrames(64 * 15);  // past where the first countdown would have ended
  EXPECT_EQ(CountAtServer("CSRebirthSync", 2, std::chrono::milliseconds(100)), 1);
  EXPECT_FALSE(Shown("ReFightProgress"));
}

TEST_F(RespawnEndTest, ARespawnOfNoTimeShowsTheBarForOneStep) {
  OpenConnectedFight();
  hud()->ResetDeathIE(0);
  EXPECT_TRUE(Shown("ReFightProgress"));
  EXPECT_EQ(Text(kCountText), "修复中 - 0.00s");
  host().RunFrames(1);
  EXPECT_FALSE(Shown("ReFightProgress"));
  EXPECT_FLOAT_EQ(Fill(kCountFill), 1);
  EXPECT_EQ(CountAtServer("CSRebirthSync"), 1);
}

// Result 3 skips the result screen: the final board at once, then the end
// countdown from 5.00 to 0.00, then the lobby and the HUD closes.
TEST_F(RespawnEndTest, ResultThreeShowsTheFinalBoardAtOnceThenCountsDownIntoTheLobby) {
  OpenConnectedFight();
  EndFight(ResultThree(Rows()));
  EXPECT_FALSE(hud()->isFighting);
  EXPECT_EQ(result(), nullptr) << "no result screen";
  EXPECT_TRUE(Shown("FightInfo"));
  EXPECT_TRUE(Shown("FightInfo/AllPlayerFight"));
  EXPECT_TRUE(Shown("ScoreBtn")) << "the HUD's widgets stay";
  EXPECT_EQ(Text(kCountText), "结束倒计时 - 5.00");
  EXPECT_TRUE(Shown("ReFightProgress"));
  host().RunFrames(160);
  EXPECT_EQ(Text(kCountText), "结束倒计时 - 2.50");
  EXPECT_FLOAT_EQ(Fill(kCountFill), 0.5f);
  host().RunFrames(159);
  ASSERT_NE(hud(), nullptr);
  EXPECT_EQ(StubLobbyPanel::opened, 0);
  host().RunFrames(1);
  EXPECT_EQ(StubLobbyPanel::opened, 1);
  EXPECT_EQ(hud(), nullptr) << "the HUD closed";
  EXPECT_TRUE(panels().IsOpen("MainPanel"));
  EXPECT_EQ(server.CountOf("CSRebirthSync"), 0);
}

TEST_F(RespawnEndTest, TheEndCountdownEndsOnZeroAndHidesTheBarAndTheBoard) {
  OpenConnectedFight();
  Node("FightInfo")->SetOwnActive(true);
  hud()->StartRoutine(hud()->EndCountdownIE());
  EXPECT_EQ(Text(kCountText), "结束倒计时 - 5.00");
  EXPECT_FALSE(Shown("StateProgress"));
  host().RunFrames(319);
  EXPECT_EQ(Text(kCountText), "结束倒计时 - 0.02");
  EXPECT_TRUE(Shown("FightInfo"));
  host().RunFrames(1);
  EXPECT_EQ(Text(kCountText), "结束倒计时 - 0.00");
  EXPECT_FLOAT_EQ(Fill(kCountFill), 1);
  EXPECT_FALSE(Shown("ReFightProgress"));
  EXPECT_FALSE(Shown("FightInfo"));
  ASSERT_NE(hud(), nullptr) << "the countdown alone closes nothing";
}

// Any other result: the result screen with the six values, the HUD's widgets
// hidden, and the final board only once the screen has closed.
TEST_F(RespawnEndTest, OtherResultsShowTheResultScreenFirstAndTheBoardAfterIt) {
  for (const int code : {0, 1, 2, 4}) {
    OpenConnectedFight();
    EndFight({code, 120, 30, 40, 100, "上士", "少尉", Rows()});
    FightOverPanel* screen = result();
    ASSERT_NE(screen, nullptr) << code;
    EXPECT_EQ(screen->gold, 120);
    EXPECT_EQ(screen->exp, 30);
    EXPECT_EQ(screen->curExp, 40);
    EXPECT_EQ(screen->needExp, 100);
    EXPECT_EQ(screen->nowLevel, "上士");
    EXPECT_EQ(screen->upLevel, "少尉");
    EXPECT_TRUE(hud()->isShowFightOver);
    for (const char* hidden : {"ScoreBtn", "StateProgress", "FightMsg", "RadarInfo"}) {
      EXPECT_FALSE(Shown(hidden)) << hidden;
    }
    host().RunFrames(64);
    EXPECT_FALSE(Shown("FightInfo")) << "no board while the screen is open";
    Click(screen->skinRoot.get());
    EXPECT_EQ(result(), nullptr);
    host().RunFrames(13);  // the next look, at most 0.2 s later
    EXPECT_TRUE(Shown("FightInfo")) << code;
    EXPECT_EQ(Text(kCountText).substr(0, std::string("结束倒计时").size()), "结束倒计时");
    RunSeconds(5.25);
    EXPECT_EQ(hud(), nullptr);
    EXPECT_EQ(StubLobbyPanel::opened, 1) << code;
    StubLobbyPanel::opened = 0;
    NetCenter::client().Close();
  }
}

TEST_F(RespawnEndTest, TheFightEndingDuringARespawnSendsNoRequest) {
  OpenConnectedFight();
  hud()->IsDeath();
  host().RunFrames(64);
  EndFight(ResultThree(Rows()));
  host().RunFrames(1);
  // The respawn bar gave way at its next step; the end countdown has it now.
  EXPECT_EQ(Text(kCountText).substr(0, std::string("结束倒计时").size()), "结束倒计时");
  RunSeconds(5.5);
  EXPECT_EQ(hud(), nullptr);
  EXPECT_EQ(StubLobbyPanel::opened, 1);
  EXPECT_EQ(CountAtServer("CSRebirthSync", 1, std::chrono::milliseconds(100)), 0);
}

TEST_F(RespawnEndTest, AnOpenLobbyIsNotOpenedTwice) {
  OpenConnectedFight();
  panels().OpenPanel("MainPanel");
  ASSERT_EQ(StubLobbyPanel::opened, 1);
  EndFight(ResultThree());
  RunSeconds(5.25);
  EXPECT_EQ(hud(), nullptr);
  EXPECT_EQ(StubLobbyPanel::opened, 1);
}

// With no own aircraft the two-team board puts every row on the enemy side
// and the end still reaches the lobby.
TEST_F(RespawnEndTest, WithNoOwnAircraftTheEndStillReachesTheLobby) {
  OpenHud(600, 2);
  EXPECT_FALSE(hud()->myTeamNum);
  EndFight(ResultThree(Rows()));
  EXPECT_EQ(Text("FightInfo/FiveFightEnd/EnmyContent/Content/Item2/NameText"), "P201");
  EXPECT_EQ(Text("FightInfo/FiveFightEnd/MyContent/MyScorText"), "我方积分:0");
  EXPECT_EQ(Text("FightInfo/FiveFightEnd/EnmyContent/EnmyScorText"), "敌方积分:50");
  RunSeconds(5.25);
  EXPECT_EQ(hud(), nullptr);
  EXPECT_EQ(StubLobbyPanel::opened, 1);
}

}  // namespace
}  // namespace aero::test
