// A respawn time the server sends for a computer pilot: only the room
// master, which flies the pilots, starts its countdown and later asks for
// the respawn; any other client starts nothing.
#include <gtest/gtest.h>

#include <string>

#include "battle/ai_control.h"
#include "battle/player_control.h"
#include "battle_world.h"
#include "engine/physics/rigid_body.h"
#include "net/catalogue/battle_sync_msgs.h"
#include "net/player_data.h"

namespace aero::test {
namespace {

class GameMrgAiRebirthTest : public BattleWorld {
 protected:
  void SetUp() override {
    BattleWorld::SetUp();
    PlayerData::Instance().SetUserId(1001);
  }
  AiControl* Pilot(int id) {
    eng::SceneObject* plane = scene().Create(std::to_string(id));
    plane->SetTag("Player");
    // Down: its pilot waits for the respawn.
    scene().Create("Graph", plane)->SetOwnActive(false);
    plane->Add<eng::RigidBody>()->SetKinematic(true);
    plane->Add<PlayerControl>();
    return plane->Add<AiControl>();
  }
};

TEST_F(GameMrgAiRebirthTest, OnlyTheRoomMasterCountsAPilotDown) {
  AiControl* pilot = Pilot(-2);
  host().RunFrames(1);
  PlayerData::Instance().SetRoomMaster(0);
  Exchange(proto::SCNewRebirthTime{-2, 1});
  EXPECT_FALSE(pilot->IsRebirthing) << "not the master";

  PlayerData::Instance().SetRoomMaster(1);
  Exchange(proto::SCNewRebirthTime{-2, 1});
  EXPECT_TRUE(pilot->IsRebirthing);
  // A second time while it runs changes nothing: one request only.
  Exchange(proto::SCNewRebirthTime{-2, 1});
  ASSERT_TRUE(host().RunUntil([&] { return server.CountOf("CSRebirthSync") >= 1; }, 5.0));
  auto request = server.Expect<proto::CSRebirthSync>();
  ASSERT_TRUE(request);
  EXPECT_EQ(request->userId, -2);
  EXPECT_FALSE(pilot->IsRebirthing);
  host().RunUntil([] { return false; }, 1.5);
  EXPECT_EQ(server.CountOf("CSRebirthSync"), 1);
}

}  // namespace
}  // namespace aero::test
