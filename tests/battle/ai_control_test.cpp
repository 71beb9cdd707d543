// The computer pilot on a headless fight: real aircraft from the "Player"
// template, the pilot projecting through its own chase camera, and (where
// messages matter) a scripted server on 127.0.0.1 that receives the "_Ai"
// reports byte for byte.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "battle/ai_control.h"
#include "battle/ai_types.h"
#include "battle/rocket_control.h"
#include "battle/weapon_types.h"
#include "engine/platform/random.h"
#include "fight_fixture.h"
#include "net/catalogue/battle_sync_msgs.h"
#include "tests/net/wire_bytes.h"

namespace aero::test {
namespace {

constexpr int kPilotId = -3;

class AiControlTest : public FightFixture {
 protected:
  void SetUp() override {
    FightFixture::SetUp();
    RegisterWeaponTypes();
    RegisterAiTypes();
    PlayerData::Instance().SetRoomMaster(1);
  }
  void TearDown() override {
    eng::Random::ResetSource();
    FightFixture::TearDown();
  }

  // A computer pilot of team `team` at `at` heading `yaw`.
  AiControl* AddPilot(int id, eng::Vector3 at, float yaw = 0, int team = 2) {
    proto::FighterRecord r = Fighter(id, at, yaw);
    r.teamNum = team;
    PlayerControl* pc = AddAircraft(r);
    return pc ? pc->object().Add<AiControl>() : nullptr;
  }
  PlayerControl* AddPlane(int id, eng::Vector3 at, int team = 1) {
    proto::FighterRecord r = Fighter(id, at);
    r.teamNum = team;
    return AddAircraft(r);
  }
  // A rocket object homing on `target` (no guidance running).
  eng::SceneObject* AddRocket(eng::SceneObject& target, eng::Vector3 at, int type) {
    eng::SceneObject* rocket = scene().Create("rocket");
    rocket->SetTag("Rocket");
    rocket->transform().SetPosition(at);
    auto* control = rocket->Add<RocketControl>();
    control->Target = &target;
    control->MissileType = type;
    return rocket;
  }
  // Reports (other than the marker) the server got since the last call.
  std::vector<std::string> Sent(TestServer& server) {
    std::vector<std::string> names;
    NetCenter::client().Send(proto::Build(proto::CSGetFightInfo{}));
    for (;;) {
      std::unique_ptr<NetMsg> m = server.NextMessage();
      if (!m) break;
      if (m->GetName() == proto::CSGetFightInfo::kName) break;
      names.push_back(m->GetName());
    }
    return names;
  }
};

// ---- target pick

TEST_F(AiControlTest, TheViewportTestIncludesBothEdges) {
  const struct {
    eng::Vector3 viewport;
    bool inside;
  } cases[] = {
      {{0, 0, 5}, true},
      {{1, 1, 5}, true},
      {{0.5f, 0.5f, 5}, true},
      {{-0.0001f, 0.5f, 5}, false},
      {{0.5f, 1.0001f, 5}, false},
      {{1.0001f, 0, 5}, false},
      {{0.5f, -0.0001f, 5}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AiControl::InViewport(c.viewport), c.inside) << c.viewport.x << ", " << c.viewport.y;
  }
}

TEST_F(AiControlTest, LocksTheNearestEnemyAheadInRangeAndTheEarlierOnATie) {
  AiControl* pilot = AddPilot(kPilotId, {0, 400, 0});
  // The fixture's lock range is 20 <= d < 300.
  PlayerControl* far = AddPlane(11, {0, 400, 120});
  PlayerControl* tieA = AddPlane(12, {30, 400, 40});   // d = 50
  PlayerControl* tieB = AddPlane(13, {-30, 400, 40});  // d = 50, later in the list
  host().RunFrames(1);
  ASSERT_EQ(pilot->EnemyList.size(), 3u);
  pilot->TargetCheck();
  EXPECT_EQ(pilot->LockObj.get(), &tieA->object());
  // Gone from the list: the next nearest.
  tieA->StartMove(false);
  pilot->TargetCheck();
  EXPECT_EQ(pilot->LockObj.get(), &tieB->object());
  eng::Destroy(&tieB->object());
  host().RunFrames(1);
  pilot->TargetCheck();
  EXPECT_EQ(pilot->LockObj.get(), &far->object());
  // Back in the fight, then without a child "Graph" (renamed), then with a
  // new one: each check sees the enemy's children as they stand.
  tieA->StartMove(true);
  pilot->TargetCheck();
  EXPECT_EQ(pilot->LockObj.get(), &tieA->object());
  tieA->object().Find("Graph")->SetName("Wreck");
  pilot->TargetCheck();
  EXPECT_EQ(pilot->LockObj.get(), &far->object());
  scene().Create("Graph", &tieA->object());
  pilot->TargetCheck();
  EXPECT_EQ(pilot->LockObj.get(), &tieA->object());
}

TEST_F(AiControlTest, LockRangeIsMinInclusiveMaxExclusive) {
  const struct {
    float z;
    bool locked;
  } cases[] = {{19.5f, false}, {20, true}, {299.5f, true}, {300, false}};
  AiControl* pilot = AddPilot(kPilotId, {0, 400, 0});
  PlayerControl* enemy = AddPlane(11, {0, 400, 20});
  host().RunFrames(1);
  for (const auto& c : cases) {
    enemy->object().transform().SetPosition({0, 400, c.z});
    pilot->TargetCheck();
    EXPECT_EQ(pilot->LockObj.get() != nullptr, c.locked) << "d = " << c.z;
  }
}

TEST_F(AiControlTest, EnemiesBehindOrOutOfViewOrOfTheSameTeamAreNotLocked) {
  AiControl* pilot = AddPilot(kPilotId, {0, 400, 0});
  PlayerControl* enemy = AddPlane(11, {0, 400, 40});
  PlayerControl* friendly = AddPlane(12, {0, 400, 30}, /*team=*/2);
  host().RunFrames(1);
  pilot->PlayerCtrl->LockMinDistance = 0;
  ASSERT_EQ(pilot->EnemyList.size(), 1u) << "the same team is no enemy";
  EXPECT_EQ(pilot->EnemyList[0].get(), &enemy->object());
  (void)friendly;
  const struct {
    eng::Vector3 at;
    bool locked;
    const char* what;
  } cases[] = {
      {{0, 400, 40}, true, "ahead"},
      // Behind the pilot but in front of its chase camera (12 back).
      {{0, 400, -4}, false, "behind, in view"},
      {{0, 400, 0}, false, "level with the pilot: local z 0"},
      {{200, 400, 30}, false, "ahead, outside the viewport"},
      {{0, 150, 60}, false, "far below the view"},
  };
  for (const auto& c : cases) {
    enemy->object().transform().SetPosition(c.at);
    pilot->TargetCheck();
    EXPECT_EQ(pilot->LockObj.get() != nullptr, c.locked) << c.what;
  }
}

TEST_F(AiControlTest, TheGunConeIsTenDegreesAndTheLastEnemyInItWins) {
  AiControl* pilot = AddPilot(kPilotId, {0, 400, 0});
  // First in the list, dead ahead and farther than the others.
  PlayerControl* first = AddPlane(10, {0, 400, 250});
  PlayerControl* near = AddPlane(11, {0, 400, 30});
  PlayerControl* wide = AddPlane(12, {20, 400, 100});  // about 11.3 degrees
  PlayerControl* last = AddPlane(13, {17, 400, 100});  // about 9.6 degrees
  host().RunFrames(1);
  pilot->TargetCheck();
  EXPECT_EQ(pilot->LockObj.get(), &near->object());
  EXPECT_EQ(pilot->ShootObj.get(), &last->object()) << "last in the list, not the nearest";
  last->StartMove(false);
  pilot->TargetCheck();
  EXPECT_EQ(pilot->ShootObj.get(), &near->object());
  (void)wide;
  (void)first;
}

// What a walk over the whole of EnemyList picks, written out from the rules:
// the nearest enemy that passes every test (the earlier on a tie) and the
// last one in the gun cone.
struct Pick {
  eng::SceneObject* lock = nullptr;
  eng::SceneObject* shoot = nullptr;
};
Pick WalkTheWholeList(const AiControl& pilot) {
  Pick pick;
  float best = 0;
  const eng::Transform& me = pilot.object().transform();
  const eng::Vector3 at = me.position();
  const std::array<int, 3> radar = pilot.PlayerCtrl->GetRadarPare();
  const eng::Camera* camera = pilot.PlayerCtrl->ThirdCamera.get();
  for (const eng::Ref<eng::SceneObject>& entry : pilot.EnemyList) {
    eng::SceneObject* enemy = entry.get();
    if (!enemy || !camera) continue;
    const eng::SceneObject* graph = enemy->Find("Graph");
    if (!graph || !graph->activeInTree()) continue;
    const eng::Vector3 p = enemy->transform().position();
    const float d = (p - at).Length();
    if (!AiControl::InViewport(camera->TakeProjection().ToViewport(p))) continue;
    if (!(me.PointToLocal(p).z > 0)) continue;
    if (!(d >= static_cast<float>(radar[1]) && d < static_cast<float>(radar[2]))) continue;
    if (!pick.lock || d < best) {
      pick.lock = enemy;
      best = d;
    }
    if (eng::Vector3::Angle(me.forward(), p - at) <= AiControl::kShootAngle) pick.shoot = enemy;
  }
  return pick;
}

// A crowd of pilots flying at players' frame times, with jumps between the
// checks (teleports, and wraps at the arena's edge in the aircraft's own
// frame calls): every check picks what the walk over the whole list picks.
TEST_F(AiControlTest, ACrowdPicksWhatAWalkOverTheWholeListPicks) {
  eng::Time::SetFixedStep(0.02);
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> near(-300, 300);
  std::uniform_real_distribution<float> edge(-1010, 1010);
  std::uniform_real_distribution<float> height(300, 560);
  std::uniform_real_distribution<float> yaw(0, 360);
  std::uniform_real_distribution<double> dt(1.0 / 144, 1.0 / 30);
  std::vector<AiControl*> pilots;
  for (int i = 0; i < 32; ++i) {
    pilots.push_back(AddPilot(-1 - i, {near(rng), height(rng), near(rng)}, yaw(rng), 1 + i % 2));
    ASSERT_NE(pilots.back(), nullptr);
  }
  StartAll();
  host().RunFrames(1);
  int locks = 0, shoots = 0, jumps = 0;
  for (int frame = 0; frame < 240; ++frame) {
    if (frame == 120) {
      // Three leave and three come: the newcomers take the places the
      // leavers had in the grid, and are in no earlier pilot's list.
      for (int i = 0; i < 3; ++i) {
        eng::Destroy(&pilots[i * 5]->object());
        pilots[i * 5] = nullptr;
      }
      std::erase(pilots, nullptr);
      host().RunFrames(1);
      pilots[0]->TargetCheck();  // the grid lets the leavers' slots go
      for (int i = 0; i < 3; ++i) {
        pilots.push_back(
            AddPilot(-100 - i, {near(rng), height(rng), near(rng)}, yaw(rng), 1 + i % 2));
        aircraft.back()->StartMove(true);
      }
      host().RunFrames(1);
    }
    host().SetFrameTime(dt(rng));
    host().RunFrames(1);
    for (AiControl* pilot : pilots) {
      // Now and then an aircraft jumps: near the crowd or anywhere, past
      // the edge too (its next frame call wraps it).
      if (rng() % 8 == 0) {
        eng::Transform& t = pilots[rng() % pilots.size()]->object().transform();
        const bool anywhere = rng() % 2 == 0;
        t.SetPosition(
            {anywhere ? edge(rng) : near(rng), height(rng), anywhere ? edge(rng) : near(rng)});
        ++jumps;
      }
      const Pick want = WalkTheWholeList(*pilot);
      pilot->TargetCheck();
      ASSERT_EQ(pilot->LockObj.get(), want.lock)
          << "frame " << frame << ", " << pilot->object().name();
      ASSERT_EQ(pilot->ShootObj.get(), want.shoot)
          << "frame " << frame << ", " << pilot->object().name();
      locks += want.lock != nullptr;
      shoots += want.shoot != nullptr && want.shoot != want.lock;
    }
  }
  // The crowd is close enough for the picks to matter.
  EXPECT_GT(locks, 1000);
  EXPECT_GT(shoots, 20);
  EXPECT_GT(jumps, 500);
}

// ---- gun, steering, margins

TEST_F(AiControlTest, TheGunKeepsFiringAboutThreeSecondsAfterTheLastSighting) {
  AiControl* pilot = AddPilot(kPilotId, {0, 400, 0});
  PlayerControl* enemy = AddPlane(11, {0, 400, 50});
  host().RunFrames(1);
  pilot->TargetCheck();
  pilot->ShootCheck();
  EXPECT_TRUE(pilot->PlayerCtrl->IsShoot);
  enemy->StartMove(false);
  int steps = 0;
  while (pilot->PlayerCtrl->IsShoot && steps < 100) {
    pilot->TargetCheck();
    pilot->ShootCheck();
    ++steps;
  }
  EXPECT_GE(steps, 30);
  EXPECT_LE(steps, 32);
}

TEST_F(AiControlTest, SteersTowardTheTargetUntilAnAltitudeMarginOverridesIt) {
  AiControl* pilot = AddPilot(kPilotId, {0, 400, 0});
  PlayerControl* enemy = AddPlane(11, {0, 400, 60});
  host().RunFrames(1);
  PlayerControl& me = *pilot->PlayerCtrl;
  const struct {
    float myHeight;
    eng::Vector3 enemyAt;
    ControlVector want;
    bool boost;
    const char* what;
  } cases[] = {
      {400, {30, 420, 60}, {1, 1}, false, "right and above"},
      {400, {-30, 380, 60}, {-1, -1}, false, "left and below"},
      {400, {0, 400, 60}, {0, 0}, false, "dead ahead, level"},
      {575, {20, 600, 150}, {0, -1}, true, "at the upper margin: dives"},
      {305, {20, 290, 150}, {0, 1}, true, "at the lower margin: climbs"},
      {306, {0, 300, 60}, {0, -1}, false, "just above the lower margin"},
  };
  for (const auto& c : cases) {
    me.IsAddSpeed = false;
    me.AddSpeedEnergy = 0;  // no boost from the idle rule
    pilot->object().transform().SetPosition({0, c.myHeight, 0});
    enemy->object().transform().SetPosition(c.enemyAt);
    pilot->TargetCheck();
    ASSERT_NE(pilot->LockObj.get(), nullptr) << c.what;
    pilot->MoveCheck();
    EXPECT_EQ(me.ControlDir, c.want) << c.what;
    EXPECT_EQ(me.IsAddSpeed, c.boost) << c.what;
  }
}

TEST_F(AiControlTest, BothMarginsAtOnceEndInAClimbAndNoLockBoostsOnlyWithHalfTheEnergy) {
  AiControl* pilot = AddPilot(kPilotId, {0, 310, 0});
  host().RunFrames(1);
  PlayerControl& me = *pilot->PlayerCtrl;
  root().MaxHigh = 320;
  root().MinHigh = 300;
  pilot->TargetCheck();
  pilot->MoveCheck();
  EXPECT_EQ(me.ControlDir, (ControlVector{0, 1}));
  EXPECT_TRUE(me.IsAddSpeed);

  root().MaxHigh = 600;
  root().MinHigh = 280;
  pilot->object().transform().SetPosition({0, 400, 0});
  me.IsAddSpeed = false;
  me.AddSpeedEnergy = me.MaxAddSpeedEnergy * 0.5f - 1;
  pilot->MoveCheck();
  EXPECT_FALSE(me.IsAddSpeed) << "below half: no boost";
  me.AddSpeedEnergy = me.MaxAddSpeedEnergy * 0.5f;
  pilot->MoveCheck();
  EXPECT_TRUE(me.IsAddSpeed) << "half: boost";
  me.AddSpeedEnergy = 0;
  pilot->MoveCheck();
  EXPECT_TRUE(me.IsAddSpeed) << "steering never switches it off";
}

// ---- rocket scans

TEST_F(AiControlTest, EvadesOnlyATypeTwoRocketHomingOnItWithinAHundred) {
  AiControl* pilot = AddPilot(kPilotId, {0, 400, 0});
  PlayerControl* other = AddPlane(11, {500, 400, 0});
  host().RunFrames(1);
  PlayerControl& me = *pilot->PlayerCtrl;
  eng::SceneObject& self = pilot->object();
  const struct {
    float distance;
    int type;
    bool onOther;
    bool boost;
  } cases[] = {
      {100, 2, false, true},
      {100.5f, 2, false, false},
      {50, 1, false, false},
      {50, 2, true, false},
  };
  for (const auto& c : cases) {
    eng::SceneObject* rocket =
        AddRocket(c.onOther ? other->object() : self, {0, 400, -c.distance}, c.type);
    me.IsAddSpeed = !c.boost;
    pilot->EvadeCheck();
    EXPECT_EQ(me.IsAddSpeed, c.boost) << c.distance << " type " << c.type;
    eng::Destroy(rocket);
    host().RunFrames(1);
  }
}

TEST_F(AiControlTest, AFlareNeedsAsManyRocketsWithin150AsTheDraw) {
  TestServer server;
  server.Ignore("HeatBeat");
  ASSERT_TRUE(Connect(server));
  AiControl* pilot = AddPilot(kPilotId, {0, 400, 0});
  host().RunFrames(1);
  eng::SceneObject& self = pilot->object();
  pilot->PlayerCtrl->HotCheatInterval = 0;  // no cool-down between checks
  int draw = 2;
  std::vector<std::pair<int, int>> asked;
  eng::Random::SetSource([&](int lo, int hi) {
    asked.push_back({lo, hi});
    return draw;
  });
  AddRocket(self, {0, 400, 150}, 1);
  AddRocket(self, {150.5f, 400, 0}, 2);  // too far
  AddRocket(self, {0, 450, 0}, 2);
  const struct {
    int draw;
    bool flare;
  } cases[] = {{2, true}, {3, false}};
  for (const auto& c : cases) {
    draw = c.draw;
    eng::Time::Advance(1);
    pilot->HotCheatCheck();
    std::vector<std::string> sent = Sent(server);
    EXPECT_EQ(sent.size(), c.flare ? 1u : 0u) << "draw " << c.draw;
  }
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0], (std::pair{2, 4}));
  // Three within reach: a flare whatever the draw.
  AddRocket(self, {0, 300, 0}, 1);
  draw = 3;
  eng::Time::Advance(1);
  pilot->HotCheatCheck();
  auto flare = server.Expect<proto::CSRocketSync_Ai>();
  ASSERT_TRUE(flare);
  EXPECT_EQ(flare->aiId, kPilotId);
  EXPECT_EQ(flare->rocketKind, 3);
  EXPECT_EQ(flare->targetId, 0);
}

// ---- who thinks

TEST_F(AiControlTest, OnlyTheRoomMasterFliesThePilotAndOnlyWhileItIsAlive) {
  TestServer server;
  server.Ignore("HeatBeat");
  ASSERT_TRUE(Connect(server));
  AiControl* pilot = AddPilot(kPilotId, {0, 400, 0});
  AddPlane(11, {30, 420, 80});
  StartAll();
  PlayerData::Instance().SetRoomMaster(0);
  RunUntilTime(4);
  EXPECT_TRUE(Sent(server).empty()) << "not the master: nothing sent";
  EXPECT_EQ(pilot->PlayerCtrl->ControlDir, (ControlVector{0, 0}));
  EXPECT_FALSE(pilot->PlayerCtrl->IsShoot);

  PlayerData::Instance().SetRoomMaster(1);
  RunUntilTime(4.25);
  const std::vector<std::string> sent = Sent(server);
  EXPECT_FALSE(sent.empty());
  for (const std::string& name : sent) EXPECT_TRUE(name.ends_with("_Ai")) << name;

  pilot->PlayerCtrl->StartMove(false);
  RunUntilTime(5);
  EXPECT_TRUE(Sent(server).empty()) << "down: nothing sent";
}

TEST_F(AiControlTest, ThinksEveryTenthOfASecondFromTheStart) {
  AiControl* pilot = AddPilot(kPilotId, {0, 400, 0});
  host().RunFrames(1);
  PlayerData::Instance().SetAloneInRoom(1);
  int thinks = 0;
  float last = pilot->LastThinkTime;
  while (eng::Time::Now() < 2) {
    host().RunFrames(1);
    if (pilot->LastThinkTime != last) ++thinks, last = pilot->LastThinkTime;
  }
  // 1/64 frames: a step every 7 frames (0.109 s).
  EXPECT_EQ(thinks, 128 / 7);
  EXPECT_EQ(pilot->LastEvadeTime, 0) << "3 s not reached yet";
  EXPECT_GT(pilot->LastHotCheatCheckTime, 1.5f);
}

}  // namespace
}  // namespace aero::test
