// The radar over the real battle HUD: real aircraft from the "Player"
// template around the own one, rockets homing on it, and the blips the radar
// rebuilds each frame under the HUD's "RadarInfo/BgImg/MyAirPos".
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "battle/ai_types.h"
#include "battle/battle_types.h"
#include "battle/build_aircraft.h"
#include "battle/player_control.h"
#include "battle/radio.h"
#include "battle/rocket_control.h"
#include "battle/weapon_types.h"
#include "engine/audio/audio_components.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render_components.h"
#include "engine/ui/ui_image.h"
#include "net/player_data.h"
#include "tests/battle/hud_world.h"
#include "tests/support/expect_near.h"
#include "tests/support/fighter_record.h"

namespace aero::test {
namespace {

using eng::test::ExpectNear;

constexpr int kOwnId = 77;

class RadioTest : public HudWorld {
 protected:
  void SetUp() override {
    HudWorld::SetUp();
    eng::RegisterRenderComponents();
    eng::RegisterPhysicsComponents();
    eng::RegisterAudioComponents();
    RegisterBattleTypes();
    RegisterWeaponTypes();
    RegisterAiTypes();
    PlayerData::Instance().ResetForTest();
    PlayerData::Instance().SetUserId(kOwnId);
    PlayerData::Instance().SetAloneInRoom(1);
    OpenHud();
    eng::PhysicsWorld::Install(host().loop());
    own = Plane(kOwnId, {0, 400, 0}, 0, 1);
  }
  void TearDown() override {
    PlayerData::Instance().ResetForTest();
    HudWorld::TearDown();
  }

  // An aircraft that stays where it is put (it is not started).
  PlayerControl* Plane(int id, eng::Vector3 at, float yaw, int team, int radarLength = 500) {
    proto::FighterRecord record = Fighter(id, at, yaw);
    record.teamNum = team;
    record.radarLength = radarLength;
    record.maxHp = 120;
    return BuildAircraft("Player", 5, 15, record);
  }
  eng::SceneObject* Rocket(eng::SceneObject& target, eng::Vector3 at) {
    eng::SceneObject* rocket = scene().Create("rocket");
    rocket->SetTag("Rocket");
    rocket->transform().SetPosition(at);
    rocket->Add<RocketControl>()->Target = &target;
    return rocket;
  }
  // Starts the radar and runs until it has refreshed.
  Radio* StartRadar() {
    Radio* radio = own->object().Add<Radio>();
    host().RunFrames(2);
    return radio;
  }
  eng::SceneObject* container() { return Node("RadarInfo/BgImg/MyAirPos"); }
  // The blips of the last refresh, in order.
  std::vector<eng::SceneObject*> Blips() {
    std::vector<eng::SceneObject*> blips;
    eng::SceneObject* c = container();
    for (size_t i = 0; c && i < c->childCount(); ++i) {
      eng::SceneObject* b = c->child(i);
      if (b->ownActive() && !b->destroyRequested()) blips.push_back(b);
    }
    return blips;
  }
  // Where a blip shows on the turned disc, relative to its centre.
  eng::Vector3 Shown(const eng::SceneObject& blip) {
    return container()->transform().rotation() * blip.transform().localPosition();
  }
  eng::Ref<PlayerControl> own;
};

TEST_F(RadioTest, OffsetsScaleByTheRangeAndClampToTheRim) {
  const struct {
    eng::Vector2 world;
    float unitsPerPixel;
    eng::Vector2 want;
  } cases[] = {
      {{250, 0}, 5, {50, 0}},     {{0, -499}, 5, {0, -99.8f}}, {{0, 500}, 5, {0, 100}},
      {{-1000, 0}, 5, {-100, 0}}, {{300, 400}, 1, {60, 80}},   {{30, 40}, 0, {60, 80}},
      {{30, 40}, -2, {60, 80}},   {{0, 0}, 0, {0, 0}},
  };
  for (const auto& c : cases) {
    const eng::Vector2 got = Radio::BlipOffset(c.world, c.unitsPerPixel);
    EXPECT_NEAR(got.x, c.want.x, 1e-3) << c.world.x << "," << c.world.y << " / " << c.unitsPerPixel;
    EXPECT_NEAR(got.y, c.want.y, 1e-3) << c.world.x << "," << c.world.y << " / " << c.unitsPerPixel;
  }
}

TEST_F(RadioTest, HeadingUpWithEnemiesInRedAndFriendsInTheTemplatesSprite) {
  own->object().transform().SetEuler({0, 90, 0});
  PlayerControl* east = Plane(5, {250, 400, 0}, 90, 2);    // same heading, enemy
  PlayerControl* mate = Plane(6, {0, 400, 1000}, 180, 1);  // north, beyond the range
  Radio* radio = StartRadar();
  ASSERT_TRUE(radio->MyAirPos);
  EXPECT_EQ(Radio::instance.get(), radio);
  EXPECT_EQ(radio->RadioLength, 500);
  const std::vector<eng::SceneObject*> blips = Blips();
  ASSERT_EQ(blips.size(), 2u);
  // Due east while heading east: straight above the centre, pointing up.
  ExpectNear(Shown(*blips[0]), {0, 50, 0}, 0.01f, "east");
  ExpectNear(blips[0]->transform().up(), {0, 1, 0}, 0.01f, "same heading");
  EXPECT_EQ(blips[0]->Get<eng::UiImage>()->sprite(), Radio::kEnemySprite);
  // North while heading east: on the rim to the left, heading 90 to the right.
  ExpectNear(Shown(*blips[1]), {-100, 0, 0}, 0.01f, "north");
  ExpectNear(blips[1]->transform().up(), {1, 0, 0}, 0.01f, "90 to the right");
  EXPECT_EQ(blips[1]->Get<eng::UiImage>()->sprite(),
            container()->Find("OtherFly")->Get<eng::UiImage>()->sprite());
  EXPECT_NE(blips[1]->Get<eng::UiImage>()->sprite(), Radio::kEnemySprite);
  (void)east;
  (void)mate;
}

TEST_F(RadioTest, AnEnemyAtTheRangeSitsOnTheRim) {
  Plane(5, {0, 400, 500}, 0, 2);
  StartRadar();
  ASSERT_EQ(Blips().size(), 1u);
  ExpectNear(Shown(*Blips()[0]), {0, 100, 0}, 0.01f, "at the range");
}

TEST_F(RadioTest, RocketsHomingOnUsWithin300AreShownAndLock) {
  PlayerControl* other = Plane(5, {0, 400, -2000}, 0, 2);
  eng::SceneObject* rocket = Rocket(own->object(), {0, 400, 301});
  Rocket(other->object(), {0, 400, 10});  // aims at another: never shown
  Radio* radio = StartRadar();
  EXPECT_FALSE(radio->IsLocked);
  EXPECT_EQ(Blips().size(), 1u) << "the other aircraft only";
  rocket->transform().SetPosition({0, 400, 300});
  host().RunFrames(1);
  EXPECT_TRUE(radio->IsLocked);
  ASSERT_EQ(Blips().size(), 2u);
  EXPECT_EQ(Blips()[1]->name().rfind("Rocket", 0), 0u) << Blips()[1]->name();
  ExpectNear(Shown(*Blips()[1]), {0, 60, 0}, 0.01f, "rocket ahead");
  // A flare clears the target: gone at the next refresh.
  rocket->Get<RocketControl>()->Target.reset();
  host().RunFrames(1);
  EXPECT_FALSE(radio->IsLocked);
  EXPECT_EQ(Blips().size(), 1u);
}

TEST_F(RadioTest, TheDeadAndTheGoneAreNotDrawnAndOnlyTheTemplatesStay) {
  PlayerControl* a = Plane(5, {0, 400, 100}, 0, 2);
  PlayerControl* b = Plane(6, {0, 400, 200}, 0, 2);
  StartRadar();
  EXPECT_EQ(Blips().size(), 2u);
  a->StartMove(false);
  eng::Destroy(&b->object());
  host().RunFrames(2);
  EXPECT_TRUE(Blips().empty());
  host().RunFrames(1);
  ASSERT_EQ(container()->childCount(), 2u) << "only the two templates";
  EXPECT_FALSE(container()->child(0)->ownActive());
  EXPECT_FALSE(container()->child(1)->ownActive());
  // A plane that came after the start call never shows.
  Plane(7, {0, 400, 50}, 0, 2);
  host().RunFrames(1);
  EXPECT_TRUE(Blips().empty());
}

// Blips are reused from refresh to refresh: a reused one shows what a fresh
// copy of its template shows, and the blips stay in shown order (aircraft,
// then rockets) when a new copy joins reused ones.
TEST_F(RadioTest, AReusedBlipLooksLikeAFreshOneAndKeepsTheShownOrder) {
  PlayerControl* enemy = Plane(5, {0, 400, 100}, 0, 2);
  Plane(6, {0, 400, 200}, 0, 1);
  Rocket(own->object(), {0, 400, 50});
  StartRadar();
  ASSERT_EQ(Blips().size(), 3u);
  EXPECT_EQ(Blips()[0]->Get<eng::UiImage>()->sprite(), Radio::kEnemySprite);

  // The enemy dies: the friend takes its old red blip.
  enemy->StartMove(false);
  host().RunFrames(1);
  ASSERT_EQ(Blips().size(), 2u);
  EXPECT_EQ(Blips()[0]->Get<eng::UiImage>()->sprite(),
            container()->Find("OtherFly")->Get<eng::UiImage>()->sprite());
  ExpectNear(Shown(*Blips()[0]), {0, 40, 0}, 0.01f, "the friend");

  // A second aircraft comes: its new blip is drawn before the reused rocket's.
  Plane(8, {0, 400, -100}, 0, 2);
  Radio* radio = own->object().Get<Radio>();
  radio->TargetList.emplace_back(scene().Find("8"));
  host().RunFrames(1);
  const std::vector<eng::SceneObject*> blips = Blips();
  ASSERT_EQ(blips.size(), 3u);
  EXPECT_EQ(blips[0]->name().rfind("OtherFly", 0), 0u) << blips[0]->name();
  EXPECT_EQ(blips[1]->name().rfind("OtherFly", 0), 0u) << blips[1]->name();
  EXPECT_EQ(blips[2]->name().rfind("Rocket", 0), 0u) << blips[2]->name();
  EXPECT_EQ(blips[1]->Get<eng::UiImage>()->sprite(), Radio::kEnemySprite);
  ExpectNear(Shown(*blips[1]), {0, -20, 0}, 0.01f, "the newcomer behind");
}

// Refreshes that change nothing keep their sorted blips; whatever else
// touches the container between two refreshes is seen as a walk of its
// children sees it: a stranger goes, a renamed blip goes and is replaced, a
// blip switched off stays off and is replaced, and a blip's new sprite is
// set back.
TEST_F(RadioTest, KeptBlipsSeeEveryChangeToTheContainer) {
  Plane(5, {0, 400, 100}, 0, 2);
  Plane(6, {0, 400, 200}, 0, 1);
  Rocket(own->object(), {0, 400, 50});
  StartRadar();
  host().RunFrames(3);  // steady: the same blips every refresh
  const std::vector<eng::SceneObject*> steady = Blips();
  ASSERT_EQ(steady.size(), 3u);
  const std::string friendSprite = container()->Find("OtherFly")->Get<eng::UiImage>()->sprite();
  auto expectPicture = [&](const char* step) {
    SCOPED_TRACE(step);
    const std::vector<eng::SceneObject*> blips = Blips();
    ASSERT_EQ(blips.size(), 3u);
    EXPECT_EQ(blips[0]->name(), "OtherFly(Clone)");
    EXPECT_EQ(blips[1]->name(), "OtherFly(Clone)");
    EXPECT_EQ(blips[2]->name(), "Rocket(Clone)");
    EXPECT_EQ(blips[0]->Get<eng::UiImage>()->sprite(), Radio::kEnemySprite);
    EXPECT_EQ(blips[1]->Get<eng::UiImage>()->sprite(), friendSprite);
    ExpectNear(Shown(*blips[0]), {0, 20, 0}, 0.01f, "the enemy");
    ExpectNear(Shown(*blips[1]), {0, 40, 0}, 0.01f, "the friend");
    ExpectNear(Shown(*blips[2]), {0, 10, 0}, 0.01f, "the rocket");
  };
  expectPicture("steady");
  EXPECT_EQ(Blips(), steady) << "no blip was replaced";

  // The refresh's destroys complete at the end of its frame: handles tell.
  const eng::Ref<eng::SceneObject> stranger(scene().Create("Stranger", container()));
  host().RunFrames(1);
  EXPECT_FALSE(stranger) << "the stranger went";
  expectPicture("a stranger joined");

  const eng::Ref<eng::SceneObject> renamed(Blips()[1]);
  renamed->SetName("Renamed");
  host().RunFrames(1);
  EXPECT_FALSE(renamed) << "the renamed blip went";
  expectPicture("a blip renamed");

  eng::SceneObject* switchedOff = Blips()[0];
  switchedOff->SetOwnActive(false);
  host().RunFrames(2);
  EXPECT_FALSE(switchedOff->ownActive());
  EXPECT_FALSE(switchedOff->destroyRequested()) << "off children are left alone";
  expectPicture("a blip switched off");

  Blips()[0]->Get<eng::UiImage>()->SetSprite("Other");
  Blips()[1]->Get<eng::UiImage>()->SetSprite("Other");
  host().RunFrames(1);
  expectPicture("sprites changed");
}

TEST_F(RadioTest, WithNoRangeEveryBlipSitsOnTheRimInItsDirection) {
  own->RadarLength = 0;
  Plane(5, {30, 400, 40}, 0, 2);
  StartRadar();
  ASSERT_EQ(Blips().size(), 1u);
  ExpectNear(Shown(*Blips()[0]), {60, 80, 0}, 0.01f, "no range");
}

// Each blip's turn is the one SetRotation gives a child of the container,
// to the bit, under a turned and scaled radar panel; an aircraft that lost
// its PlayerControl (team 0 from then on) turns red.
TEST_F(RadioTest, BlipsTurnAsSetRotationTurnsThemAndFollowTheAircraftAsTheyAreNow) {
  Plane(5, {30, 400, 100}, 40, 2);
  PlayerControl* friendly = Plane(6, {-50, 400, 200}, 200, 1);
  Rocket(own->object(), {0, 400, 50});
  eng::SceneObject* panel = Node("RadarInfo");
  panel->transform().SetLocalRotation(eng::Quaternion::Euler(0, 0, 25));
  panel->transform().SetLocalScale({1.5f, 0.5f, 1});
  own->object().transform().SetRotation(eng::Quaternion::Euler(0, 70, 0));
  StartRadar();
  auto expectTurns = [&](const char* step) {
    SCOPED_TRACE(step);
    const std::vector<eng::SceneObject*> blips = Blips();
    ASSERT_EQ(blips.size(), 3u);
    const float myYaw = own->object().transform().eulerY();
    const eng::SceneObject* shown[] = {scene().Find("5"), scene().Find("6"), nullptr};
    eng::SceneObject* probe = scene().Create("Probe", container());
    for (std::size_t i = 0; i < blips.size(); ++i) {
      const float yaw =
          shown[i] ? shown[i]->transform().eulerY() : scene().Find("rocket")->transform().eulerY();
      probe->transform().SetRotation(eng::Quaternion::Euler(0, 0, -(yaw - myYaw)));
      EXPECT_EQ(blips[i]->transform().localRotation(), probe->transform().localRotation()) << i;
    }
    eng::Destroy(probe);
    scene().CompleteDestroys();
  };
  expectTurns("first");
  own->object().transform().SetRotation(eng::Quaternion::Euler(0, 150, 0));
  host().RunFrames(1);
  expectTurns("the own aircraft turned");

  const std::string friendSprite = container()->Find("OtherFly")->Get<eng::UiImage>()->sprite();
  EXPECT_EQ(Blips()[1]->Get<eng::UiImage>()->sprite(), friendSprite);
  eng::Destroy(friendly);
  scene().CompleteDestroys();
  host().RunFrames(1);
  ASSERT_EQ(Blips().size(), 3u);
  EXPECT_EQ(Blips()[1]->Get<eng::UiImage>()->sprite(), Radio::kEnemySprite);
}

// The rockets' controls are kept by the rockets' ids; each refresh still
// reads the control a rocket has now: one whose control went and came back
// aimed elsewhere, a gone one and a new one made after it, and rockets that
// take turns in one entry of the table.
TEST_F(RadioTest, EachRefreshReadsTheRocketsControlsAsTheyAreNow) {
  Radio* radio = StartRadar();
  eng::SceneObject* rocket = Rocket(own->object(), {0, 400, 100});
  auto refresh = [&] {
    host().RunFrames(1);
    return radio->IsLocked;
  };
  EXPECT_TRUE(refresh());
  PlayerControl* other = Plane(5, {0, 400, -2000}, 0, 2);
  eng::Destroy(rocket->Get<RocketControl>());
  scene().CompleteDestroys();
  EXPECT_FALSE(refresh()) << "no control";
  rocket->Add<RocketControl>()->Target = &other->object();
  EXPECT_FALSE(refresh()) << "a new control aimed elsewhere";
  eng::Destroy(rocket);
  scene().CompleteDestroys();
  EXPECT_FALSE(refresh());
  // Enough rockets aimed elsewhere that some share an entry with the one aimed at us.
  for (int i = 0; i < 80; ++i) Rocket(other->object(), {0, 400, 50});
  EXPECT_FALSE(refresh());
  rocket = Rocket(own->object(), {0, 400, 100});
  EXPECT_TRUE(refresh()) << "a new one aimed at us";
  rocket->Get<RocketControl>()->Target = &other->object();
  EXPECT_FALSE(refresh()) << "retargeted";
}

// The rockets are found through the list of every RocketControl, yet the
// radar shows what the tag search gives: only active rockets of this scene
// tagged "Rocket", each by its first control, in creation order (which the
// list's own order, shuffled by removals, does not keep).
TEST_F(RadioTest, ShownRocketsAreTheTaggedActiveOnesInCreationOrder) {
  StartRadar();
  PlayerControl* other = Plane(5, {0, 400, -2000}, 0, 2);
  eng::SceneObject* first = Rocket(own->object(), {0, 400, 150});
  eng::SceneObject* second = Rocket(own->object(), {0, 400, 50});
  Rocket(own->object(), {0, 400, 100});
  // How far ahead each rocket blip sits, in shown order.
  auto shownAhead = [&] {
    host().RunFrames(1);
    std::vector<float> ahead;
    for (eng::SceneObject* blip : Blips()) {
      if (blip->name() == "Rocket(Clone)") ahead.push_back(std::round(Shown(*blip).y));
    }
    return ahead;
  };
  const std::vector<float> both{10, 20};
  EXPECT_EQ(shownAhead(), (std::vector<float>{30, 10, 20}));
  eng::Destroy(first);
  scene().CompleteDestroys();
  EXPECT_EQ(shownAhead(), both) << "the last made stays last";

  second->SetTag("Prop");
  EXPECT_EQ(shownAhead(), std::vector<float>{20}) << "tagged otherwise";
  second->SetTag("Rocket");
  EXPECT_EQ(shownAhead(), both);
  second->SetOwnActive(false);
  EXPECT_EQ(shownAhead(), std::vector<float>{20}) << "switched off";
  second->SetOwnActive(true);
  eng::SceneObject* off = scene().Create("off");
  off->SetOwnActive(false);
  second->SetParent(off);
  EXPECT_EQ(shownAhead(), std::vector<float>{20}) << "under a switched-off parent";
  second->SetParent(nullptr);
  EXPECT_EQ(shownAhead(), both);
  // Only the first control counts: a second one aimed at us shows nothing,
  // and is not shown twice when both are.
  second->Get<RocketControl>()->Target = &other->object();
  second->Add<RocketControl>()->Target = &own->object();
  EXPECT_EQ(shownAhead(), std::vector<float>{20}) << "its first control aims elsewhere";
  second->Get<RocketControl>()->Target = &own->object();
  EXPECT_EQ(shownAhead(), both);
  // A control not on any object, or on a rocket outside the scene, shows nothing.
  RocketControl loose;
  loose.Target = &own->object();
  std::unique_ptr<eng::SceneObject> detached = std::make_unique<eng::SceneObject>("rocket");
  detached->SetTag("Rocket");
  detached->Add<RocketControl>()->Target = &own->object();
  EXPECT_EQ(shownAhead(), both);
}

}  // namespace
}  // namespace aero::test
