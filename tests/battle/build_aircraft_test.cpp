// The one builder of an aircraft from a fighter record: what the fight start
// leaves on each aircraft before it starts them.
#include "battle/build_aircraft.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/mesh_renderer.h"
#include "fight_fixture.h"

namespace aero::test {
namespace {

// Builds aircraft from fighter records and checks the finished object before anything starts it.
// The first test covers what depends on who flies (name, camera, placement, team and pilot level),
// the second follows the numbers of the record into the aircraft's fields, and the last asks for a
// template that does not exist.
class BuildAircraftTest : public FightFixture {};

TEST_F(BuildAircraftTest, NameCameraPlacementAndIdentityComeFromTheRecord) {
  struct Case {
    int userId;
    const char* name;
    bool thirdCamera;  // only the own aircraft's is on
  };
  // The own aircraft, another player's and a computer pilot's, which has a negative id that must
  // keep its minus sign in the object's name.
  for (const Case& c :
       {Case{kOwnId, "1001", true}, Case{2002, "2002", false}, Case{-7, "-7", false}}) {
    proto::FighterRecord r = Fighter(c.userId, {120, 350, -40}, 135);
    r.teamNum = 2;
    r.aiLv = c.userId < 0 ? 3 : 0;
    // The two numbers are the position report interval and the respawn interval, in that order;
    // 0.5 and 9 differ so that a swap would show.
    PlayerControl* pc = BuildAircraft("Player", 0.5f, 9, r);
    ASSERT_NE(pc, nullptr) << c.name;
    eng::SceneObject& plane = pc->object();
    EXPECT_EQ(plane.name(), c.name);
    EXPECT_EQ(plane.tag(), "Player") << "the template's tag";
    ASSERT_NE(plane.Find("ThirdCamera"), nullptr);
    EXPECT_EQ(plane.Find("ThirdCamera")->ownActive(), c.thirdCamera) << c.name;
    EXPECT_EQ(plane.transform().position(), (eng::Vector3{120, 350, -40})) << c.name;
    // Compared with a tolerance, since the angles are read back from the stored rotation.
    EXPECT_NEAR(plane.transform().euler().y, 135, 1e-3) << c.name;
    EXPECT_NEAR(plane.transform().euler().x, 0, 1e-3) << c.name;
    EXPECT_EQ(pc->PlayerName, r.playerName);
    EXPECT_EQ(pc->TeamNum(), 2);
    EXPECT_EQ(pc->AiLv, r.aiLv);
    EXPECT_FLOAT_EQ(pc->PosSyncInterval, 0.5f);
    EXPECT_FLOAT_EQ(pc->RebirthInterval, 9);
    EXPECT_FALSE(pc->IsMove) << "built, not started";
  }
}

// Paint and hit points stand before the speeds in the record but sixth and
// tenth among InitParameter's values: distinct numbers show a swap.
TEST_F(BuildAircraftTest, TheRecordReachesInitParameterInTheMethodsOrder) {
  proto::FighterRecord r = Fighter(2002);
  r.skinNum = 3;
  r.maxHp = 77;
  r.moveSpeed = 21;
  r.turnSpeed = 11;
  r.pitchSpeed = 12;
  r.radarLength = 501;
  r.lockMinDistance = 22;
  r.lockMaxDistance = 303;
  r.rocket1Count = 5;
  r.rocket2Count = 6;
  r.hotCheatCount = 7;
  r.rocket1Interval = 2.5f;
  r.rocket2Interval = 4.5f;
  r.hotCheatInterval = 8.5f;
  r.addSpeedEnergy = 140;
  r.addSpeedEnergyRecover = 5.5f;
  PlayerControl* pc = BuildAircraft("Player", 5, 15, r);
  ASSERT_NE(pc, nullptr);
  EXPECT_EQ(pc->MaxHp, 77);
  // A new aircraft starts with full hit points, so the record's one value lands in both fields.
  EXPECT_EQ(pc->Hp, 77);
  EXPECT_FLOAT_EQ(pc->MoveSpeed, 21);
  EXPECT_FLOAT_EQ(pc->TurnSpeed, 11);
  EXPECT_FLOAT_EQ(pc->PitchSpeed, 12);
  // The order is radar length, then the nearest and the farthest lock distance.
  EXPECT_EQ(pc->GetRadarPare(), (std::array<int, 3>{501, 22, 303}));
  EXPECT_EQ(pc->Rocket1Count, 5);
  EXPECT_EQ(pc->Rocket2Count, 6);
  EXPECT_EQ(pc->HotCheatCount, 7);
  EXPECT_FLOAT_EQ(pc->Rocket1Interval, 2.5f);
  EXPECT_FLOAT_EQ(pc->Rocket2Interval, 4.5f);
  EXPECT_FLOAT_EQ(pc->HotCheatInterval, 8.5f);
  EXPECT_FLOAT_EQ(pc->MaxAddSpeedEnergy, 140);
  EXPECT_FLOAT_EQ(pc->AddSpeedEnergyRecover, 5.5f);
  // Skin number 3 selects the material "color/Mat_3". The expected colour is loaded from there, so
  // repainting the material does not break the test.
  const eng::Color paint3 = eng::Material::Load("color/Mat_3")->color;
  EXPECT_EQ(pc->object().Find("Graph/Model/planemodel")->Get<eng::MeshRenderer>()->material().color,
            paint3);
}

TEST_F(BuildAircraftTest, AMissingTemplateBuildsNothingAndIsLogged) {
  EXPECT_EQ(BuildAircraft("NoSuchPlane", 5, 15, Fighter(kOwnId)), nullptr);
  EXPECT_TRUE(eng::Log::Contains(eng::LogLevel::Error, "NoSuchPlane"));
  // Failure must leave no half-built aircraft in the scene, where a tag lookup would find it.
  EXPECT_TRUE(scene().FindAllByTag("Player").empty());
}

}  // namespace
}  // namespace aero::test
