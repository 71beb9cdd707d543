// The battle manager hands the launch relay and the prop confirmation to the
// aircraft they name: real aircraft from the "Player" template in the client
// scene, messages from a scripted server on 127.0.0.1.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "battle/battle_types.h"
#include "battle/build_aircraft.h"
#include "battle/player_control.h"
#include "battle/rocket_control.h"
#include "battle_world.h"
#include "engine/assets/templates.h"
#include "engine/core/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/render_components.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_text.h"
#include "net/catalogue/battle_msgs.h"
#include "net/catalogue/battle_sync_msgs.h"
#include "net/player_data.h"
#include "tests/support/fighter_record.h"

namespace aero::test {
namespace {

constexpr int kSelf = 1001;
constexpr int kOther = 1002;

// Uses the game's own effect and prop templates and complete aircraft, so the launch and prop
// counts checked here are the real starting ones: 4 rockets of kind 1, 2 of kind 2 and 3 flares.
class GameMrgWeaponsTest : public BattleWorld {
 protected:
  void SetUp() override {
    BattleWorld::SetUp();
    eng::RegisterPhysicsComponents();
    eng::RegisterRenderComponents();
    RegisterBattleTypes();
    PlayerData::Instance().SetUserId(kSelf);
    // The files are copied from the source tree into the test's templates under the same names.
    // Kind 3 is the only prop kind copied, so drops in these tests use it.
    for (const char* name : {"Effect/Rocket", "Effect/Explore", "Effect/HotCheat",
                             "Effect/Bullet_Projectile", "Effect/Bullet_Impact", "Effect/Prop_3"}) {
      std::ifstream in(SourceDir() / "assets" / "templates" / (std::string(name) + ".json"));
      std::ostringstream json;
      json << in.rdbuf();
      WriteTemplate(name, json.str());
    }
  }

  PlayerControl* Aircraft(int id, eng::Vector3 at) {
    PlayerControl* pc = BuildAircraft("Player", 5, 15, Fighter(id, at));
    if (!pc) ADD_FAILURE() << "no Player template";
    return pc;
  }
  // The frame comes first so that the aircraft have been through their start calls before they are
  // set moving. Position sync is then switched off and the bodies made kinematic, so that they
  // stay where the test put them and send no positions of their own.
  void Start(std::initializer_list<PlayerControl*> planes) {
    host().RunFrames(1);
    for (PlayerControl* pc : planes) {
      pc->StartMove(true);
      pc->PosSyncEnable = false;
      pc->Body->SetKinematic(true);
    }
  }
  std::vector<RocketControl*> Rockets() {
    std::vector<RocketControl*> out;
    for (eng::SceneObject* o : scene().FindAllByTag("Rocket")) {
      if (auto* rc = o->Get<RocketControl>()) out.push_back(rc);
    }
    return out;
  }
  // A missing button or label gives "(none)", so the comparison fails with a readable text instead
  // of the test crashing.
  std::string CountText(const eng::Ref<eng::UiButton>& button) {
    eng::SceneObject* count = button ? button->object().Find("CountText") : nullptr;
    eng::UiText* text = count ? count->Get<eng::UiText>() : nullptr;
    return text ? text->text() : "(none)";
  }
};

// The message carries launcher, kind, target, while the launch takes the target before the kind.
// Checking the rocket's target and its MissileType shows that the two were not swapped.
TEST_F(GameMrgWeaponsTest, ALaunchRelayLaunchesOnTheLaunchersCopyTargetBeforeKind) {
  OpenHud();
  PlayerControl* own = Aircraft(kSelf, {0, 400, 0});
  PlayerControl* other = Aircraft(kOther, {0, 400, 300});
  Start({own, other});
  const std::string ownCount = CountText(hud()->rocketBtn1);

  Exchange(proto::SCRocketSync{kOther, 1, kSelf});
  ASSERT_EQ(Rockets().size(), 1u);
  EXPECT_EQ(Rockets()[0]->object().name(), std::to_string(kOther));
  EXPECT_EQ(Rockets()[0]->target(), &own->object());
  EXPECT_EQ(Rockets()[0]->MissileType, 1);
  // Only the launcher pays: the other aircraft goes from 4 to 3 and the own one keeps its 4.
  EXPECT_EQ(other->Rocket1Count, 3);
  EXPECT_EQ(own->Rocket1Count, 4);
  EXPECT_EQ(CountText(hud()->rocketBtn1), ownCount) << "another's launch leaves the HUD";

  // Now the own aircraft launches kind 2, whose count falls from 2 to 1 and reaches the HUD. The
  // first rocket is still in flight, so two are found.
  Exchange(proto::SCRocketSync{kSelf, 2, kOther});
  EXPECT_EQ(own->Rocket2Count, 1);
  EXPECT_EQ(CountText(hud()->rocketBtn2), "1") << "the own launch shows its count";
  EXPECT_EQ(Rockets().size(), 2u);
}

TEST_F(GameMrgWeaponsTest, AFlareAloneShowsTheNewCountAndSendsNothing) {
  PlayerData::Instance().SetAloneInRoom(1);
  OpenHud();
  PlayerControl* own = Aircraft(kSelf, {0, 400, 0});
  Start({own});
  // Puts the last flare far into the past, so that the wait between flares cannot block this one.
  own->LastHotCheatTime = -100;
  own->LaunchRocketCheck(3);
  EXPECT_EQ(own->HotCheatCount, 2);
  EXPECT_EQ(CountText(hud()->rocketBtn3), "热诱弹:2");
  // With nobody else in the room the launch is carried out locally, 3 flares becoming 2, and no
  // request goes to the server.
  EXPECT_EQ(server.CountOf(proto::CSRocketSync::kName), 0);
}

TEST_F(GameMrgWeaponsTest, ACorruptOrHostileLaunchRelayIsIgnored) {
  PlayerControl* own = Aircraft(kSelf, {0, 400, 0});
  PlayerControl* other = Aircraft(kOther, {0, 400, 300});
  PlayerControl* down = Aircraft(7, {0, 400, -300});
  Start({own, other, down});
  // Start set all three moving, so this has to follow it; an aircraft that is not moving counts as
  // dead and cannot be a target.
  down->StartMove(false);
  Exchange(proto::SCRocketSync{4242, 1, kSelf},     // no such launcher
           proto::SCRocketSync{kOther, -2, kSelf},  // negative kind
           proto::SCRocketSync{kOther, 1, 7},       // a dead target
           proto::SCRocketSync{kOther, 2, 4242});   // no such target
  EXPECT_TRUE(Rockets().empty());
  // No rocket may appear and no count may drop, so a refused launch must be turned away before
  // anything is used up.
  EXPECT_EQ(other->Rocket1Count, 4);
  EXPECT_EQ(other->Rocket2Count, 2);
  EXPECT_EQ(other->HotCheatCount, 3);
}

TEST_F(GameMrgWeaponsTest, APropConfirmationAppliesTheEffectOnTheTakersCopy) {
  PlayerControl* own = Aircraft(kSelf, {0, 400, 0});
  PlayerControl* other = Aircraft(kOther, {0, 400, 300});
  Start({own, other});
  Exchange(proto::SCCreateScienceProp{{{17, 3, 0, 400, 100}, {18, 3, 0, 400, 200}}});
  ASSERT_EQ(Props(), (std::vector<std::string>{"17_3", "18_3"}));
  // The id picks the prop and the first field the taker. Kind 3 adds 10 rockets of kind 1 (4 to
  // 14) and 3 flares (3 to 6) on that aircraft alone.
  Exchange(proto::SCPropDestroySync{kOther, 17, 3});
  EXPECT_EQ(Props(), std::vector<std::string>{"18_3"});
  EXPECT_EQ(other->Rocket1Count, 14);
  EXPECT_EQ(other->HotCheatCount, 6);
  EXPECT_EQ(own->Rocket1Count, 4);

  // Alone, the own pick-up removes the prop through the battle manager.
  PlayerData::Instance().SetAloneInRoom(1);
  eng::SceneObject* prop = propList()->child(0);
  // The collision is handed over directly, without physics. It carries the prop's tag and its name
  // "18_3", and the own rockets go from 4 to 14 without a server message.
  own->OnCollide(eng::Collision{prop, "Prop", prop->name()});
  EXPECT_TRUE(Props().empty());
  EXPECT_EQ(own->Rocket1Count, 14);
}

}  // namespace
}  // namespace aero::test
