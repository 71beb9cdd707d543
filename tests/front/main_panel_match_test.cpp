// The lobby's matching and its hand-over into a fight, against the scripted
// logic server and the app's battle manager: the waiting ring, cancelling,
// the countdown, and the fight start's roster, argument order, one record per
// frame, the battle HUD and the closed lobby.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "battle/ai_control.h"
#include "battle/player_control.h"
#include "battle/radio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/particle_system.h"
#include "lobby_world.h"

namespace aero::test {
namespace {

class MatchTest : public LobbyWorld {
 protected:
  void StartMatching() {
    Press("MatchBtn1");
    std::optional<proto::CSStartMatch> ask = Next<proto::CSStartMatch>(logic);
    ASSERT_TRUE(ask);
    EXPECT_EQ(ask->matchMode, 1);
    Arrive(proto::SCStartMatchBack{0});
    ASSERT_TRUE(lobby()->Matching);
  }
  bool RunUntilText(const std::string& path, const std::string& text) {
    return RunUntil([&] { return LobbyText(path) == text; }, 30);
  }
  eng::AudioSource* Music() { return made.root->MusicMrg->Get<eng::AudioSource>(); }
  static proto::FighterRecord Record(int userId) {
    proto::FighterRecord r;
    r.userId = userId;
    r.playerName = "P" + std::to_string(userId);
    r.teamNum = userId < 0 ? 2 : 1;
    r.aiLv = userId < 0 ? 3 : 0;
    r.posX = 10;
    r.posY = 400;
    r.posZ = -20;
    r.yaw = 90;
    r.skinNum = 3;
    r.maxHp = 77;
    r.moveSpeed = 21;
    r.turnSpeed = 11;
    r.pitchSpeed = 12;
    r.radarLength = 501;
    r.lockMinDistance = 22;
    r.lockMaxDistance = 303;
    r.rocket1Count = 4;
    r.rocket2Count = 2;
    r.hotCheatCount = 6;
    r.rocket1Interval = 2.5f;
    r.rocket2Interval = 4.5f;
    r.hotCheatInterval = 8.5f;
    r.addSpeedEnergy = 150;
    r.addSpeedEnergyRecover = 5.5f;
    return r;
  }
  static proto::SCFightStart Fight(std::vector<proto::FighterRecord> fighters) {
    proto::SCFightStart start;
    start.fightMode = 2;
    start.fightTime = 300;
    start.posSyncInterval = 0.25f;
    start.rebirthInterval = 8;
    start.fighters = std::move(fighters);
    return start;
  }
};

TEST_F(MatchTest, TheRingCountsUpFillsInFourSecondsAndEndsOnCancel) {
  OpenLobby();
  Press("MatchBtn3");
  std::optional<proto::CSStartMatch> ask = Next<proto::CSStartMatch>(logic);
  ASSERT_TRUE(ask);
  EXPECT_EQ(ask->matchMode, 2);
  EXPECT_FALSE(Usable("MatchBtn1") || Usable("MatchBtn2") || Usable("MatchBtn3"));
  EXPECT_FALSE(Usable("PlayerInfo/SetBtn"));
  Arrive(proto::SCStartMatchBack{0});
  EXPECT_TRUE(Shown("WaitImg"));
  EXPECT_TRUE(Shown("CancelBtn"));

  ASSERT_TRUE(RunUntilText("WaitImg/TimeText", "1.00"));
  EXPECT_FLOAT_EQ(RingFill(), 0.25f);
  ASSERT_TRUE(RunUntilText("WaitImg/TimeText", "4.00"));
  EXPECT_FLOAT_EQ(RingFill(), 1.0f);
  host().RunFrames(1);
  EXPECT_EQ(RingFill(), 0.0f) << "a full ring starts again empty";
  EXPECT_EQ(LobbyText("WaitImg/TimeText"), "4.02");
  ASSERT_TRUE(RunUntilText("WaitImg/TimeText", "9.98"));
  host().RunFrames(1);
  EXPECT_EQ(LobbyText("WaitImg/TimeText"), "10.0") << "one decimal from 10 s on";

  Press("CancelBtn");
  EXPECT_TRUE(Next(logic, "CSCancelMatch"));
  EXPECT_FALSE(Usable("CancelBtn"));
  EXPECT_TRUE(Shown("WaitImg")) << "the ring waits for the answer";
  Arrive(proto::SCCancelMatchBack{});
  host().RunFrames(1);
  EXPECT_FALSE(Shown("WaitImg"));
  EXPECT_FALSE(Shown("CancelBtn"));
  EXPECT_TRUE(Usable("CancelBtn"));
  EXPECT_TRUE(Usable("MatchBtn1") && Usable("MatchBtn2") && Usable("MatchBtn3"));
  EXPECT_TRUE(Usable("PlayerInfo/SetBtn"));
}

TEST_F(MatchTest, ARefusedMatchUnlocksTheButtons) {
  OpenLobby();
  Press("MatchBtn1");
  Arrive(proto::SCStartMatchBack{5});
  EXPECT_FALSE(lobby()->Matching);
  EXPECT_FALSE(Shown("WaitImg"));
  EXPECT_TRUE(Usable("MatchBtn1") && Usable("MatchBtn2") && Usable("MatchBtn3"));
  EXPECT_TRUE(Usable("PlayerInfo/SetBtn"));
}

TEST_F(MatchTest, AFightStartBuildsTheRosterOnePerFrameAndOpensTheHud) {
  OpenLobby();
  StartMatching();
  eng::Log::Clear();
  Arrive(proto::SCFightUserIdList{{kOwnId, -5}});
  // 3003 is not on the roster: read and dropped.
  Arrive(Fight({Record(kOwnId), Record(-5), Record(3003)}));
  EXPECT_FALSE(lobby()->Matching);
  EXPECT_FALSE(Shown("MatchBtn1") || Shown("MatchBtn2") || Shown("MatchBtn3"));
  // A second start while this one runs is ignored.
  Arrive(Fight({Record(kOwnId)}));
  EXPECT_TRUE(Logged("a second SCFightStart"));

  // The ring ends first, then the countdown.
  ASSERT_TRUE(RunUntilText("WaitImg/TipText", MainPanel::kCountDownTip));
  EXPECT_FALSE(Shown("CancelBtn"));
  EXPECT_FALSE(Usable("PlayerInfo/SetBtn"));
  EXPECT_EQ(Music()->clip(), MainPanel::kCountSound);
  EXPECT_TRUE(Music()->loop());
  EXPECT_TRUE(Music()->playing());
  ASSERT_TRUE(RunUntilText("WaitImg/TimeText", "0.00"));
  EXPECT_FALSE(Music()->loop());
  EXPECT_TRUE(Aircraft().empty()) << "the records are read after the take-off";

  // One record per frame: 1001, then -5; 3003 (off the roster, and past the
  // roster's count) is not read.
  ASSERT_TRUE(RunUntil([this] { return !Aircraft().empty(); }, 3));
  EXPECT_EQ(Aircraft().size(), 1u);
  // The lobby's demo aircraft has taken off meanwhile.
  eng::SceneObject* demo = made.root->MainPanelDemo->Find("FlyDemo");
  EXPECT_FLOAT_EQ(demo->Get<eng::RigidBody>()->velocity().Length(), 10);
  EXPECT_TRUE(demo->Find("Graph/Effect/Jet_L")->Get<eng::ParticleSystem>()->playing());
  EXPECT_EQ(Music()->clip(), MainPanel::kTakeOffSound);
  host().RunFrames(1);
  EXPECT_EQ(Aircraft().size(), 2u);
  EXPECT_NE(lobby(), nullptr);
  host().RunFrames(2);
  EXPECT_EQ(lobby(), nullptr) << "the lobby closed";

  ControlPanel* hud = ControlPanel::instance.get();
  ASSERT_NE(hud, nullptr);
  EXPECT_EQ(hud->fightTimeLeft, 300);
  EXPECT_EQ(hud->fightMode, 2);
  eng::SceneObject* hudSkin = hud->skin.get();
  ASSERT_NE(hudSkin, nullptr);
  EXPECT_EQ(hudSkin->Find("FlyState/RocketBtn1/CountText")->Get<eng::UiText>()->text(), "4");
  EXPECT_EQ(hudSkin->Find("FlyState/RocketBtn3/CountText")->Get<eng::UiText>()->text(), "热诱弹:6");
  EXPECT_EQ(PlayerData::Instance().GetAloneInRoom(), 1) << "no other human on the roster";
  EXPECT_FALSE(made.root->MainCamera->ownActive());
  EXPECT_TRUE(made.root->Environment->ownActive());
  EXPECT_FALSE(Music()->playing());

  ASSERT_EQ(Aircraft().size(), 2u);
  eng::SceneObject* own = scene().Find("1001");
  eng::SceneObject* ai = scene().Find("-5");
  ASSERT_TRUE(own && ai);
  // (The own aircraft's "ThirdCamera" is switched on here and off again by
  // the aircraft's own start, which hands the view to the follow rig.)
  EXPECT_FALSE(ai->Find("ThirdCamera")->ownActive());
  EXPECT_NE(own->Get<Radio>(), nullptr);
  EXPECT_EQ(own->Get<AiControl>(), nullptr);
  EXPECT_NE(ai->Get<AiControl>(), nullptr);
  EXPECT_EQ(ai->Get<Radio>(), nullptr);
  // The record's values reach InitParameter in the method's order.
  const PlayerControl* pc = ai->Get<PlayerControl>();
  ASSERT_NE(pc, nullptr);
  EXPECT_EQ(pc->PlayerName, "P-5");
  EXPECT_EQ(pc->TeamNum(), 2);
  EXPECT_EQ(pc->AiLv, 3);
  EXPECT_TRUE(pc->IsMove);
  EXPECT_EQ(pc->MaxHp, 77);
  EXPECT_FLOAT_EQ(pc->BaseMoveSpeed, 21);
  EXPECT_FLOAT_EQ(pc->BaseTurnSpeed, 11);
  EXPECT_FLOAT_EQ(pc->BasePitchSpeed, 12);
  EXPECT_EQ(pc->RadarLength, 501);
  EXPECT_EQ(pc->LockMinDistance, 22);
  EXPECT_EQ(pc->LockMaxDistance, 303);
  EXPECT_EQ(pc->Rocket2Count, 2);
  EXPECT_EQ(pc->HotCheatCount, 6);
  EXPECT_FLOAT_EQ(pc->Rocket1Interval, 2.5f);
  EXPECT_FLOAT_EQ(pc->Rocket2Interval, 4.5f);
  EXPECT_FLOAT_EQ(pc->HotCheatInterval, 8.5f);
  EXPECT_FLOAT_EQ(pc->AddSpeedEnergyRecover, 5.5f);
  EXPECT_FLOAT_EQ(pc->PosSyncInterval, 0.25f);
  EXPECT_FLOAT_EQ(pc->RebirthInterval, 8);
  EXPECT_NEAR(ai->transform().euler().y, 90, 1e-3);
  EXPECT_FLOAT_EQ(ai->transform().position().x, 10);
}

// A fight start of 10,000 records with 12 on the roster, spread through it:
// the records off the roster cost no frame, so the HUD opens a dozen frames
// after the take-off, not 10,000. A roster record that is not a number is
// refused (its aircraft is not built); the rest of the fight starts.
TEST_F(MatchTest, TenThousandRecordsOpenTheHudWithinASecond) {
  OpenLobby();
  std::vector<int> roster = {kOwnId};
  for (int i = 1; i < 12; ++i) roster.push_back(-i);
  Arrive(proto::SCFightUserIdList{roster});
  std::vector<proto::FighterRecord> records;
  for (int i = 0; i < 10000; ++i) {
    const int rosterIndex = i % 800 == 400 ? i / 800 : -1;
    records.push_back(
        Record(rosterIndex >= 0 ? roster[static_cast<size_t>(rosterIndex)] : 5000 + i));
  }
  records[400 + 800 * 3].posY = std::numeric_limits<float>::quiet_NaN();  // pilot -3
  proto::SCFightStart start = Fight(std::move(records));
  start.rebirthInterval = std::numeric_limits<float>::infinity();  // the aircraft's own stays
  eng::Log::Clear();
  Arrive(start);
  ASSERT_TRUE(RunUntilText("WaitImg/TimeText", "0.00"));
  // The take-off (1 s of engine time), then the records.
  const double tookOff = eng::Time::Now() + 1;
  ASSERT_TRUE(RunUntil([this] { return ControlPanel::instance.get() != nullptr; }, 30));
  EXPECT_LT(eng::Time::Now() - tookOff, 1.0) << "the HUD opened within a second of the take-off";
  EXPECT_EQ(Aircraft().size(), 11u);
  EXPECT_EQ(scene().Find("-3"), nullptr);
  EXPECT_NE(scene().Find("1001"), nullptr);
  EXPECT_TRUE(Logged("SCFightStart: a number that is not finite, refused"));
  const PlayerControl* pc = scene().Find("-2")->Get<PlayerControl>();
  EXPECT_FLOAT_EQ(pc->PosSyncInterval, 0.25f);
  EXPECT_FLOAT_EQ(pc->RebirthInterval, 15) << "the aircraft's own interval";
}

// From a room there is no ring: the countdown starts in the frame the start
// arrives; another human on the roster makes the player not alone, and no
// own record means no camera, no radio and empty ammunition.
TEST_F(MatchTest, AFightFromARoomCountsDownAtOnce) {
  OpenLobby();
  Arrive(proto::SCFightUserIdList{{kOwnId, 2002}});
  Arrive(Fight({Record(2002)}));
  EXPECT_EQ(LobbyText("WaitImg/TipText"), MainPanel::kCountDownTip);
  EXPECT_TRUE(Shown("WaitImg"));
  ASSERT_TRUE(RunUntil([this] { return lobby() == nullptr; }, 10));
  EXPECT_EQ(PlayerData::Instance().GetAloneInRoom(), 0);
  ASSERT_NE(ControlPanel::instance.get(), nullptr);
  eng::SceneObject* hudSkin = ControlPanel::instance->skin.get();
  EXPECT_EQ(hudSkin->Find("FlyState/RocketBtn1/CountText")->Get<eng::UiText>()->text(), "0");
  eng::SceneObject* other = scene().Find("2002");
  ASSERT_NE(other, nullptr);
  EXPECT_FALSE(other->Find("ThirdCamera")->ownActive());
  EXPECT_EQ(other->Get<Radio>(), nullptr);
  // The demo aircraft is back at its resting place under the lobby camera.
  eng::SceneObject* demo = made.root->MainPanelDemo->Find("FlyDemo");
  EXPECT_FLOAT_EQ(demo->transform().localPosition().z, 1.46f);
}

}  // namespace
}  // namespace aero::test
