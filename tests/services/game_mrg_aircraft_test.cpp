// The battle manager hands each aircraft's echo to the aircraft the message
// names, with the fields in the order its methods take them: real aircraft
// (the "Player" template with PlayerControl) in the client scene, messages
// from a scripted server on 127.0.0.1.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "battle/player_control.h"
#include "battle_world.h"
#include "engine/physics/rigid_body.h"
#include "net/catalogue/battle_msgs.h"
#include "net/catalogue/battle_sync_msgs.h"
#include "net/player_data.h"

namespace aero::test {
namespace {

constexpr int kSelf = 1001;

class GameMrgAircraftTest : public BattleWorld {
 protected:
  void SetUp() override {
    BattleWorld::SetUp();
    PlayerData::Instance().SetUserId(kSelf);
  }

  // An aircraft as the routing sees it: an object tagged "Player", named by
  // the decimal id, with its body, its "Graph" and its PlayerControl.
  PlayerControl* Plane(const std::string& name, const std::string& pilot = "") {
    eng::SceneObject* plane = scene().Create(name);
    plane->SetTag("Player");
    scene().Create("Graph", plane);
    plane->Add<eng::RigidBody>()->SetKinematic(true);
    PlayerControl* control = plane->Add<PlayerControl>();
    control->PlayerName = pilot;
    return control;
  }
  static void ExpectEuler(const PlayerControl* plane, eng::Vector3 euler) {
    const eng::Vector3 got = plane->object().transform().rotation().ToEuler();
    for (int axis = 0; axis < 3; ++axis) {
      const float diff = std::fabs(eng::math::AngleDifference((&got.x)[axis], (&euler.x)[axis]));
      EXPECT_LT(diff, 0.01f) << "axis " << axis << ": " << (&got.x)[axis];
    }
  }
};

TEST_F(GameMrgAircraftTest, EachEchoReachesTheNamedAircraftInItsMethodsOrder) {
  PlayerControl* other = Plane("7");
  PlayerControl* own = Plane(std::to_string(kSelf));
  host().RunFrames(1);

  Exchange(proto::SCControlSycn{7, 3, -2});
  EXPECT_EQ(other->ControlDir, (ControlVector{3, -2}));
  EXPECT_EQ(own->ControlDir, (ControlVector{0, 0}));

  Exchange(proto::SCPosSycn{7, 10, 300, -20, 15, 200, 30});
  EXPECT_EQ(other->object().transform().position(), (eng::Vector3{10, 300, -20}));
  ExpectEuler(other, {15, 200, 30});

  Exchange(proto::SCShootSync{7, 1}, proto::SCAddSpeedSync{7, 1});
  EXPECT_TRUE(other->IsShoot);
  EXPECT_TRUE(other->IsAddSpeed);
  Exchange(proto::SCShootSync{7, 0}, proto::SCAddSpeedSync{7, 0});
  EXPECT_FALSE(other->IsShoot);
  EXPECT_FALSE(other->IsAddSpeed);

  // The player's own id is not skipped.
  Exchange(proto::SCShootSync{kSelf, 5});
  EXPECT_TRUE(own->IsShoot);
}

TEST_F(GameMrgAircraftTest, DeathAndRespawnGoDownAndComeBackLevel) {
  PlayerControl* plane = Plane("7");
  host().RunFrames(1);
  plane->StartMove(true);
  Exchange(proto::SCPosSycn{7, 0, 400, 0, 30, 45, 20});
  Exchange(proto::SCDeathSync{7});
  EXPECT_FALSE(plane->IsMove);
  Exchange(proto::SCRebirthSync{7, 4, 350, 6, 90});
  EXPECT_TRUE(plane->IsMove);
  EXPECT_EQ(plane->object().transform().position(), (eng::Vector3{4, 350, 6}));
  ExpectEuler(plane, {0, 90, 0});  // pitch and roll cleared
}

TEST_F(GameMrgAircraftTest, OnlyTheFirstMatchActsAndANameThatIsNoNumberCountsAsZero) {
  PlayerControl* first = Plane("7");
  PlayerControl* second = Plane("7");
  PlayerControl* unnamed = Plane("Player(Clone)");
  host().RunFrames(1);
  Exchange(proto::SCControlSycn{7, 1, 1});
  EXPECT_EQ(first->ControlDir, (ControlVector{1, 1}));
  EXPECT_EQ(second->ControlDir, (ControlVector{0, 0}));

  // A message cut short reads its id as 0.
  NetMsg shortMsg;
  shortMsg.WriteString("SCShootSync");
  Exchange(shortMsg);
  EXPECT_FALSE(unnamed->IsShoot) << "shootOn read as 0";
  Exchange(proto::SCShootSync{0, 1});
  EXPECT_TRUE(unnamed->IsShoot);
}

TEST_F(GameMrgAircraftTest, ALeavingPlayersAircraftIsNewsAndGoes) {
  Plane("7", "飞鹰");
  host().RunFrames(1);
  Exchange(proto::SCFightUserIdList{{kSelf, 7}});
  OpenHud();
  Exchange(proto::SCDestroyPlayer{7});
  EXPECT_EQ(NewestNews(), "玩家[飞鹰]离开了游戏");
  host().RunFrames(1);
  EXPECT_EQ(GameMrg::FindPlayer(7), nullptr);
  EXPECT_EQ(PlayerData::Instance().GetAloneInRoom(), 1);
}

TEST_F(GameMrgAircraftTest, AnotherHumansRespawnTimeChangesNothing) {
  PlayerControl* plane = Plane("7");
  host().RunFrames(1);
  OpenHud();
  eng::Log::Clear();
  Exchange(proto::SCNewRebirthTime{7, 8});
  EXPECT_FALSE(eng::Log::Contains("respawn countdown")) << "not the own countdown";
  EXPECT_FALSE(plane->IsMove);
}

}  // namespace
}  // namespace aero::test
