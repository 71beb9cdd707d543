// The battle manager's routing of the fight's messages, end to end: a
// scripted server on 127.0.0.1 sends catalogue messages to the client, whose
// dispatcher hands them to the manager; effects are read off the scene, the
// profile, the roster and the real battle HUD.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle_world.h"
#include "engine/ui/ui_button.h"
#include "net/catalogue/battle_msgs.h"
#include "net/catalogue/battle_sync_msgs.h"
#include "net/catalogue/service_msgs.h"
#include "net/player_data.h"

namespace aero::test {
namespace {

using ids = std::vector<int>;

// Every test plays as user 1001. The fixture writes a small template for each prop kind, so a drop
// message can build its props.
class GameMrgBattleTest : public BattleWorld {
 protected:
  // Only kinds 1 to 4 get a template. APropOfAnUnknownKindIsLeftOut sends kind 9 and relies on
  // that gap, so widening the loop to 9 would break it.
  void SetUp() override {
    BattleWorld::SetUp();
    PlayerData::Instance().SetUserId(kSelf);
    for (int kind = 1; kind <= 4; ++kind) {
      WriteTemplate("Effect/Prop_" + std::to_string(kind),
                    R"({"name": "Prop_)" + std::to_string(kind) + R"(", "tag": "Prop"})");
    }
  }
  static constexpr int kSelf = 1001;
};

// This checks only that a handler exists under each name; what the handlers do is checked by the
// tests below. The strings are the lookup keys, so they must match the message names letter for
// letter, "SCControlSycn" included.
TEST_F(GameMrgBattleTest, RegistersTheTwentyThreeHandlers) {
  for (const char* name :
       {"SCErrorTip",          "SCBehaviorAffirm",    "SCPlayerDateChange", "SCNewMail",
        "SCSystemBroad",       "SCControlSycn",       "SCPosSycn",          "SCShootSync",
        "SCRocketSync",        "SCAddSpeedSync",      "SCFightNews",        "SCGetContinueKill",
        "SCScoreSync",         "SCDeathSync",         "SCRebirthSync",      "SCNewRebirthTime",
        "SCDestroyPlayer",     "SCCreateScienceProp", "SCPropDestroySync",  "SCFightEnd",
        "SCIsFightRoomMaster", "SCFightUserIdList",   "SCServerInfo"}) {
    EXPECT_TRUE(client().dispatcher.HasHandler(name)) << name;
  }
}

// The roster keeps the server's order and its computer pilots. CheckHasOtherPlayer looks for a
// positive id that is not the player's own.
TEST_F(GameMrgBattleTest, RosterIsRefilledInTheServersOrderAndCountsOtherHumans) {
  Exchange(proto::SCFightUserIdList{{kSelf, -1, 7, -2}});
  EXPECT_EQ(mrg().RoomUserIdList, (ids{kSelf, -1, 7, -2}));
  EXPECT_TRUE(mrg().CheckHasOtherPlayer());
  // Negative ids and 0 do not count as another human, nor does the own id listed twice. In {-5, 7}
  // the 7 counts although the own id is absent; in {kSelf, kSelf, 3} it is the 3.
  const struct {
    ids roster;
    bool other;
  } cases[] = {
      {{}, false},     {{kSelf}, false},          {{kSelf, -1, -2, 0}, false},
      {{-5, 7}, true}, {{kSelf, kSelf, 3}, true},
  };
  // The rosters follow each other on the same manager, so each comparison also shows that the
  // previous list was replaced, not added to. The empty first case has to clear the four ids left
  // from above.
  for (const auto& c : cases) {
    Exchange(proto::SCFightUserIdList{c.roster});
    EXPECT_EQ(mrg().RoomUserIdList, c.roster);
    EXPECT_EQ(mrg().CheckHasOtherPlayer(), c.other);
  }
}

TEST_F(GameMrgBattleTest, ALeavingPlayerShortensTheRosterAndMayLeaveUsAlone) {
  // Id 7 is listed twice so that one departure can be told from the removal of all matches: {1001,
  // 7, -1, 8, 7} becomes {1001, -1, 8, 7}, and 7 still counts as present.
  Exchange(proto::SCFightUserIdList{{kSelf, 7, -1, 8, 7}});
  Exchange(proto::SCDestroyPlayer{7});  // no aircraft 7 in the scene
  EXPECT_EQ(mrg().RoomUserIdList, (ids{kSelf, -1, 8, 7})) << "only the first occurrence";
  EXPECT_EQ(PlayerData::Instance().GetAloneInRoom(), 0);
  // The remaining 7 and then 8 go, leaving {1001, -1}. A computer pilot is no company, so the
  // alone flag turns to 1.
  Exchange(proto::SCDestroyPlayer{7}, proto::SCDestroyPlayer{8});
  EXPECT_EQ(mrg().RoomUserIdList, (ids{kSelf, -1}));
  EXPECT_EQ(PlayerData::Instance().GetAloneInRoom(), 1) << "the last other human left";
  // An id that is neither on the roster nor in the scene leaves the list and the flag as they
  // were; only the log line tells of it.
  Exchange(proto::SCDestroyPlayer{99});
  EXPECT_EQ(mrg().RoomUserIdList, (ids{kSelf, -1}));
  EXPECT_EQ(PlayerData::Instance().GetAloneInRoom(), 1);
  EXPECT_TRUE(eng::Log::Contains("SCDestroyPlayer: no aircraft 99"));
}

TEST_F(GameMrgBattleTest, RoomMasterIsSetByTheServerAndClearedAtTheFightsEnd) {
  Exchange(proto::SCIsFightRoomMaster{});
  EXPECT_EQ(PlayerData::Instance().GetRoomMaster(), 1);
  // The HUD must be open here, because a fight end that arrives without one is held back instead
  // of being carried out.
  OpenHud();
  Exchange(proto::SCFightEnd{});
  EXPECT_EQ(PlayerData::Instance().GetRoomMaster(), 0)
      << "a former room master does not drive computer pilots in the next fight";
}

TEST_F(GameMrgBattleTest, PropsAreDroppedNamedAndTakenByTheirId) {
  OpenHud();
  // Each entry is id, kind, then x, y, z, and the object is named id_kind. Id 12 appears twice
  // with different kinds so that the removal below can show which of the two goes.
  Exchange(proto::SCCreateScienceProp{{{12, 1, 10, 300, -20}, {13, 2, 0, 0, 0}, {12, 3, 5, 5, 5}}});
  EXPECT_EQ(Props(), (std::vector<std::string>{"12_1", "13_2", "12_3"}));
  const eng::Vector3 at = propList()->child(0)->transform().position();
  EXPECT_EQ(at, (eng::Vector3{10, 300, -20}));
  EXPECT_EQ(propList()->child(0)->tag(), "Prop");
  EXPECT_EQ(NewestNews(), "有新的物资被投放!");

  // The taker is not in the scene: the prop still goes, the first of its id.
  Exchange(proto::SCPropDestroySync{4242, 12, 1});
  EXPECT_EQ(Props(), (std::vector<std::string>{"13_2", "12_3"}));
  Exchange(proto::SCPropDestroySync{4242, 77, 1});
  EXPECT_EQ(Props(), (std::vector<std::string>{"13_2", "12_3"})) << "no match: nothing";
}

// The sound and the news belong to the message, not to its entries: a list with no props creates
// nothing but is still announced, once.
TEST_F(GameMrgBattleTest, AnEmptyDropStillSoundsAndPostsTheNews) {
  OpenHud();
  eng::Log::Clear();
  Exchange(proto::SCCreateScienceProp{});
  EXPECT_TRUE(Props().empty());
  const std::vector<eng::AudioPlay> sounds = OneShotsOn("MusicMrg");
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0].clip, "Music/Other/NewProp");
  EXPECT_EQ(sounds[0].volume, 1.0f);
  EXPECT_EQ(NewestNews(), "有新的物资被投放!");
}

TEST_F(GameMrgBattleTest, NewMailSoundsItsTipOnce) {
  Exchange(proto::SCNewMail{});
  EXPECT_TRUE(mrg().HasNewMail);
  const std::vector<eng::AudioPlay> sounds = OneShotsOn("MusicMrg");
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0].clip, "Music/Other/MailTip");
}

// The unknown kind comes first on purpose: it must be skipped without ending the loop, so the
// entry after it is still created.
TEST_F(GameMrgBattleTest, APropOfAnUnknownKindIsLeftOut) {
  Exchange(proto::SCCreateScienceProp{{{1, 9, 0, 0, 0}, {2, 4, 0, 0, 0}}});
  EXPECT_EQ(Props(), (std::vector<std::string>{"2_4"}));
}

TEST_F(GameMrgBattleTest, PropsLiveFiftySeconds) {
  Exchange(proto::SCCreateScienceProp{{{5, 1, 0, 0, 0}}});
  ASSERT_EQ(propList()->childCount(), 1u);
  // The reference turns false once the object is destroyed, which is what the wait below tests; a
  // raw pointer could not tell.
  const eng::Ref<eng::SceneObject> prop = propList()->child(0);
  host().SetPaced(false);  // nothing more comes from the server
  ASSERT_TRUE(host().RunUntil([&] { return !prop; }, 60.0));
  // The prop is created after time 0, so a life of 50 seconds cannot end before 50.0. The 60
  // second limit of the wait bounds it from above.
  EXPECT_GE(eng::Time::Now(), 50.0);
}

// Score, streak and news are dropped when no HUD is open, unlike the fight's end, which is kept
// for it. The empty queues after opening show that nothing was saved up.
TEST_F(GameMrgBattleTest, HudMessagesReachTheOpenHudAndAreDroppedWithoutIt) {
  Exchange(proto::SCScoreSync{10, 7, 25}, proto::SCGetContinueKill{2},
           proto::SCFightNews{1, "dropped"});
  OpenHud();
  EXPECT_TRUE(hud()->fightNewsQueue.empty());
  EXPECT_TRUE(hud()->killCountQueue.empty());
  EXPECT_TRUE(hud()->attackMsgQueues.empty());
  EXPECT_EQ(NewestNews(), "");

  // The two scores differ so that the label must follow the later one. The second names id 0 as
  // the one hit, and still sets the score to 360.
  Exchange(proto::SCScoreSync{350, 7, 25}, proto::SCScoreSync{360, 0, 10},
           proto::SCGetContinueKill{3}, proto::SCFightNews{3, "甲\n乙"});
  EXPECT_EQ(hud()->skinRoot->Find("ScoreText")->Get<eng::UiText>()->text(), "SCORE  360");
  // Each reached the HUD, which shows it at once: the hit on 7 as a pop-up
  // (a hit on id 0 is the HUD's to ignore), the streak, the two-line news.
  EXPECT_EQ(hud()->attackMsgQueues.count(7), 1u);
  EXPECT_EQ(hud()->attackMsgQueues.count(0), 0u);
  EXPECT_TRUE(hud()->killCountQueue.empty());
  bool streak = false;
  // Banners are children of killAction and may be present but switched off, so only an active one
  // is read. A count of 3 must show as the three-kill text.
  for (size_t i = 0; i < hud()->killAction->childCount(); ++i) {
    eng::SceneObject* banner = hud()->killAction->child(i);
    if (banner->ownActive())
      streak = banner->Find("MsgText")->Get<eng::UiText>()->text() == "三连杀";
  }
  EXPECT_TRUE(streak);
  // The news text is split at the line break, one label for each part.
  EXPECT_EQ(NewestNews("MsgText1"), "甲");
  EXPECT_EQ(NewestNews("MsgText2"), "乙");
}

TEST_F(GameMrgBattleTest, TheScoreBoardsAnswerReachesTheOpenHud) {
  OpenHud();
  // The button is switched off first, so it can be usable afterwards only because the answer
  // arrived.
  hud()->scoreBtn->SetInteractable(false);
  hud()->UpdatePanelInfo({0, 400, 0}, 0, 0, 0, 0);
  Exchange(proto::SCGetFightInfoBack{});
  EXPECT_TRUE(hud()->scoreBtn->interactable());
  EXPECT_FALSE(hud()->highImg->ownActive());
  EXPECT_FALSE(hud()->highWarnImg->ownActive());
}

// With the HUD open nothing is held: the roster, the dropped props and the HUD's fighting state
// are all cleared by the time the exchange is done.
TEST_F(GameMrgBattleTest, FightEndWithTheHudOpenEndsTheFightAtOnce) {
  Exchange(proto::SCFightUserIdList{{kSelf, 7}}, proto::SCCreateScienceProp{{{1, 1, 0, 0, 0}}});
  OpenHud();
  Exchange(proto::SCFightEnd{});
  EXPECT_TRUE(mrg().RoomUserIdList.empty());
  EXPECT_TRUE(Props().empty());
  EXPECT_FALSE(hud()->isFighting);
}

TEST_F(GameMrgBattleTest, FightEndIsHeldUntilTheHudOpens) {
  // Two ends are sent before any HUD exists, to show that held messages are kept one by one and
  // not merged into a flag.
  Exchange(proto::SCFightEnd{}, proto::SCFightEnd{});
  host().SetPaced(false);
  host().RunFrames(64 * 3);
  OpenHud();
  ControlPanel* panel = hud();
  // Opening the HUD does not itself deliver the held end; the manager's repeated check does, which
  // must come within one second of opening.
  EXPECT_TRUE(panel->isFighting);
  const double opened = eng::Time::Now();
  ASSERT_TRUE(host().RunUntil([&] { return !panel->isFighting; }, 2.0))
      << "handed over at the next check";
  EXPECT_LE(eng::Time::Now() - opened, 1.0);
  host().RunFrames(2);
  int handedOver = 0;
  // The HUD logs one line for each end it receives, so the two held messages must give exactly two
  // lines.
  for (const eng::LogLine& line : eng::Log::Lines()) {
    if (line.text == "battle HUD: the fight is over") ++handedOver;
  }
  EXPECT_EQ(handedOver, 2) << "each held message reaches the HUD";
}

// A roster marks a new fight. If the held end survived it, the HUD would close the new fight soon
// after opening, so the order end, roster, HUD matters here.
TEST_F(GameMrgBattleTest, ANewRosterDropsAnEndHeldFromTheFightBefore) {
  Exchange(proto::SCFightEnd{});
  Exchange(proto::SCFightUserIdList{{kSelf, 7}});
  OpenHud();
  host().SetPaced(false);
  host().RunFrames(64 * 3);
  EXPECT_TRUE(hud()->isFighting) << "the old fight's end does not end the new fight";
  EXPECT_EQ(mrg().RoomUserIdList, (ids{kSelf, 7}));
}

TEST_F(GameMrgBattleTest, OwnRespawnTimeGoesToTheHudOnly) {
  // Sent without a HUD, the time is lost rather than held, so the progress display is still hidden
  // once the HUD opens.
  Exchange(proto::SCNewRebirthTime{kSelf, 8});  // no HUD: dropped
  OpenHud();
  EXPECT_FALSE(hud()->reFightProgress->ownActive());
  Exchange(proto::SCNewRebirthTime{kSelf, 8});
  EXPECT_TRUE(hud()->reFightProgress->ownActive()) << "the own respawn countdown runs";
  // A result of 0 from rfind at position 0 means the text starts with this prefix. The part after
  // it changes as the countdown runs and is not compared.
  EXPECT_EQ(hud()->reFightCountText->text().rfind("修复中 - ", 0), 0u);
}

TEST_F(GameMrgBattleTest, MessagesForAMissingAircraftAreLoggedAndIgnored) {
  // The log is emptied so that the lines found below can only come from this exchange.
  eng::Log::Clear();
  Exchange(proto::SCControlSycn{55, 1, -1}, proto::SCPosSycn{55, 1, 2, 3, 4, 5, 6},
           proto::SCShootSync{55, 1}, proto::SCRocketSync{55, 1, 2}, proto::SCAddSpeedSync{55, 1},
           proto::SCDeathSync{55}, proto::SCRebirthSync{55, 1, 2, 3, 90});
  for (const char* name : {"SCControlSycn", "SCPosSycn", "SCShootSync", "SCRocketSync",
                           "SCAddSpeedSync", "SCDeathSync", "SCRebirthSync"}) {
    EXPECT_TRUE(eng::Log::Contains(std::string(name) + ": no aircraft 55")) << name;
  }
}

}  // namespace
}  // namespace aero::test
