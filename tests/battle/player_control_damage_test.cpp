// The aircraft's collisions against the scripted test server: who decides,
// the damage of bullets and rockets, deaths and their killers, supply props
// and their four effects.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "battle/player_control.h"
#include "battle/rocket_control.h"
#include "engine/core/collision.h"
#include "tests/battle/weapon_fixture.h"

namespace aero::test {
namespace {

// Feeds made-up collisions to OnCollide and checks the aircraft's state together with the messages
// the test server received. Hit builds the other object: its tag chooses the reaction and its name
// carries the data, a shooter's id for bullets and rockets, or id and kind for a prop. The own
// aircraft's collisions are decided by this client, a computer pilot's only while it is room
// master, and another human's not at all. Messages are used up as they are read, so a later empty
// Sent() means nothing new was sent.
class DamageTest : public WeaponFixture {
 protected:
  // A projectile or obstacle to collide with.
  eng::Collision Hit(const char* tag, const std::string& name, int missileType = 0) {
    eng::SceneObject* o = scene().Create(name);
    o->SetTag(tag);
    // The damage depends on the type held in this component, and a hit marks the rocket exploded
    // there.
    if (std::string(tag) == "Rocket") o->Add<RocketControl>()->MissileType = missileType;
    return eng::Collision{o, tag, name};
  }
};

// Each tag against the own aircraft, another human's, a computer pilot's on
// the room master and on another client, moving or not.
TEST_F(DamageTest, TheCollisionTable) {
  PlayerControl* own = Ready(kOwnId);
  PlayerControl* human = Ready(kOtherId, {0, 400, 100});
  PlayerControl* pilot = Ready(-3, {0, 400, 200}, false, 2);
  enum Who { Own, Human, PilotOnMaster, PilotElsewhere };
  struct Case {
    Who who;
    const char* tag;
    bool moving;
    std::vector<std::string> sent;
  };
  const std::vector<std::string> none;
  const std::vector<std::string> hit = {"CSHit"};
  const std::vector<std::string> death = {"CSDeathSync"};
  const std::vector<std::string> pickUp = {"CSPropDestroy"};
  // Rows with `moving` false expect nothing: an aircraft that is down ignores collisions. Touching
  // a Player is ignored even while moving.
  const std::vector<Case> cases = {
      {Own, "FX", true, hit},
      {Own, "Rocket", true, hit},
      {Own, "barrier", true, death},
      {Own, "Prop", true, pickUp},
      {Own, "Player", true, none},
      {Own, "FX", false, none},
      {Own, "barrier", false, none},
      {Own, "Prop", false, none},
      {Human, "FX", true, none},
      {Human, "Rocket", true, none},
      {Human, "barrier", true, none},
      {Human, "Prop", true, none},
      {PilotOnMaster, "FX", true, hit},
      {PilotOnMaster, "Rocket", true, hit},
      {PilotOnMaster, "barrier", true, death},
      {PilotOnMaster, "Prop", true, pickUp},
      {PilotOnMaster, "FX", false, none},
      {PilotElsewhere, "FX", true, none},
      {PilotElsewhere, "Rocket", true, none},
      {PilotElsewhere, "barrier", true, none},
      {PilotElsewhere, "Prop", true, none},
  };
  for (const Case& c : cases) {
    PlayerControl* pc = c.who == Own ? own : c.who == Human ? human : pilot;
    SCOPED_TRACE(pc->object().name() + " " + c.tag + (c.moving ? " moving" : " down"));
    // The same pilot serves both pilot cases; only the room master flag tells them apart.
    PlayerData::Instance().SetRoomMaster(c.who == PilotElsewhere ? 0 : 1);
    pc->StartMove(true);
    // StartMove(true) has put Hp back to 100 after the previous row. IsMove is then set directly,
    // because StartMove(false) would also bring the aircraft down with its explosion.
    pc->IsMove = c.moving;
    const std::string name = std::string(c.tag) == "Prop" ? "17_3" : "77";
    pc->OnCollide(Hit(c.tag, name, 1));
    EXPECT_EQ(Sent(), c.sent);
    const bool damaged = c.sent == hit;
    // A bullet costs 10 and a kind-1 rocket 40. An obstacle leaves Hp at 100 although it is fatal,
    // so IsMove is what shows that death.
    EXPECT_EQ(pc->Hp, damaged ? 100 - (std::string(c.tag) == "FX" ? 10 : 40) : 100);
    EXPECT_EQ(pc->IsMove, c.moving && c.sent != death);
  }
}

TEST_F(DamageTest, HitsAddUpAndTheOneThatReachesZeroIsFatalNamingTheShooter) {
  PlayerControl* own = Ready(kOwnId);
  struct Case {
    const char* what;
    int startHp;
    const char* tag;
    int missileType;
    int hits;
    int damage;
  };
  // Kind-1 rockets take 40: 100, 60, 20, then 0 instead of -20. Kind-2 rockets take 80: 100, 20,
  // 0. Type 5, neither of these, does 10 like a bullet.
  const Case cases[] = {
      {"ten bullets", 100, "FX", 0, 10, 10},
      {"three kind-1 rockets", 100, "Rocket", 1, 3, 40},
      {"two kind-2 rockets", 100, "Rocket", 2, 2, 80},
      {"a rocket of another type", 10, "Rocket", 5, 1, 10},
      {"exactly to 0", 40, "Rocket", 1, 1, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    own->StartMove(true);
    own->Hp = c.startHp;
    for (int i = 0; i < c.hits; ++i) {
      eng::Collision hit = Hit(c.tag, "1002", c.missileType);
      own->OnCollide(hit);
      auto report = server.Expect<proto::CSHit>();
      ASSERT_TRUE(report);
      EXPECT_EQ(report->userId, kOwnId);
      EXPECT_EQ(report->attackerId, 1002);
      // The report gives the full damage of the hit even when less Hp was left: the third kind-1
      // rocket reports 40 with 20 to go.
      EXPECT_EQ(report->damage, c.damage);
      if (std::string(c.tag) == "Rocket") {
        EXPECT_TRUE(hit.other->Get<RocketControl>()->IsExploded);
      }
      EXPECT_EQ(own->IsMove, i + 1 < c.hits) << "hit " << i + 1;
    }
    auto death = server.Expect<proto::CSDeathSync>();
    ASSERT_TRUE(death);
    EXPECT_EQ(death->userId, kOwnId);
    EXPECT_EQ(death->killerId, 1002);
    EXPECT_EQ(own->Hp, 0);
    // Down: nothing more until the respawn.
    own->OnCollide(Hit("FX", "1002"));
    EXPECT_EQ(Sent(), std::vector<std::string>{});
  }
  // One hit short of zero stays alive.
  own->StartMove(true);
  own->Hp = 41;
  own->OnCollide(Hit("Rocket", "1002", 1));
  EXPECT_EQ(own->Hp, 1);
  EXPECT_TRUE(own->IsMove);
  EXPECT_EQ(Sent(), std::vector<std::string>{"CSHit"});
}

TEST_F(DamageTest, TheAircraftsOwnBulletsAndRocketsDoNothing) {
  PlayerControl* own = Ready(kOwnId);
  // Projectiles are named after their shooter, and 1001 is the own id. An own rocket is not even
  // set off, unlike one whose hit counts.
  own->OnCollide(Hit("FX", "1001"));
  eng::Collision rocket = Hit("Rocket", "1001", 2);
  own->OnCollide(rocket);
  EXPECT_EQ(own->Hp, 100);
  EXPECT_FALSE(rocket.other->Get<RocketControl>()->IsExploded);
  EXPECT_EQ(Sent(), std::vector<std::string>{});
  // A name that is not a number reports 0 as the attacker.
  own->OnCollide(Hit("FX", "Turret"));
  auto report = server.Expect<proto::CSHit>();
  ASSERT_TRUE(report);
  EXPECT_EQ(report->attackerId, 0);
}

TEST_F(DamageTest, AnObstacleIsFatalAndReportsItsDecimalNameAsTheKiller) {
  PlayerControl* own = Ready(kOwnId);
  PlayerData::Instance().SetRoomMaster(1);
  PlayerControl* pilot = Ready(-3, {0, 400, 200}, false, 2);
  struct Case {
    PlayerControl* pc;
    const char* obstacle;
    int killer;
  };
  for (const Case& c : {Case{own, "12", 12}, Case{own, "Rock", 0}, Case{pilot, "12", 12}}) {
    c.pc->StartMove(true);
    c.pc->OnCollide(Hit("barrier", c.obstacle));
    auto death = server.Expect<proto::CSDeathSync>();
    ASSERT_TRUE(death);
    // The reported user id must match the number in the object's name, so the pilot's report
    // carries -3, sign included.
    EXPECT_EQ(death->userId, eng::math::ParseDecimalName(c.pc->object().name()));
    EXPECT_EQ(death->killerId, c.killer);
    EXPECT_FALSE(c.pc->IsMove);
    EXPECT_FALSE(c.pc->alive());
  }
  EXPECT_EQ(Sent(), std::vector<std::string>{});
}

TEST_F(DamageTest, APropIsTakenAtOnceAloneAndAskedForOtherwise) {
  PlayerControl* own = Ready(kOwnId);
  own->OnCollide(Hit("Prop", "17_3"));
  auto ask = server.Expect<proto::CSPropDestroy>();
  ASSERT_TRUE(ask);
  EXPECT_EQ(ask->userId, kOwnId);
  EXPECT_EQ(ask->propId, 17);
  EXPECT_EQ(ask->propKind, 3);
  EXPECT_EQ(own->Rocket1Count, 4) << "nothing changes until the confirmation";
  EXPECT_TRUE(removedProps.empty());
  own->OnCollide(Hit("Prop", "17_3"));
  EXPECT_EQ(Sent(), std::vector<std::string>{"CSPropDestroy"}) << "a second touch asks again";

  PlayerData::Instance().SetAloneInRoom(1);
  own->OnCollide(Hit("Prop", "17_3"));
  // Alone in the room the pick-up takes effect within the call, without a request: prop 17 goes,
  // and kind 3 adds 10 to Rocket1Count, 4 to 14.
  EXPECT_EQ(removedProps, std::vector<int>{17});
  EXPECT_EQ(own->Rocket1Count, 14);
  EXPECT_EQ(own->Rocket2Count, 12);
  EXPECT_EQ(own->HotCheatCount, 6);
  // Names without an id or a kind are ignored.
  for (const char* bad : {"17", "17_", "x_3", "17_x", "0_3", "17_0", ""}) {
    // Both halves must be numbers other than 0: a missing, non-numeric or zero id or kind leaves
    // props, counts and messages as they were.
    own->OnCollide(Hit("Prop", bad));
  }
  EXPECT_EQ(removedProps, std::vector<int>{17});
  EXPECT_EQ(own->HotCheatCount, 6);
  EXPECT_EQ(Sent(), std::vector<std::string>{});
}

TEST_F(DamageTest, TheFourPropEffects) {
  OpenHud();
  PlayerControl* own = Ready(kOwnId);
  own->SetTeamNum(1);
  PlayerControl* mate = Ready(kOtherId, {0, 400, 100});
  mate->SetTeamNum(1);
  PlayerControl* enemy = Ready(-3, {0, 400, 200});
  enemy->SetTeamNum(2);
  PlayerControl* enemy2 = Ready(1003, {0, 400, 300});
  enemy2->SetTeamNum(2);
  PlayerControl* downEnemy = Ready(1004, {0, 400, 400});
  downEnemy->SetTeamNum(2);
  // Down, so the barrage below must pass it over, as it must the team mate.
  downEnemy->StartMove(false);

  own->AddSpeedEnergy = 3;
  own->GetSciencePropEffect(1);
  EXPECT_EQ(own->AddSpeedEnergy, own->MaxAddSpeedEnergy);

  own->Hp = 20;
  own->GetSciencePropEffect(2);
  EXPECT_EQ(own->Hp, 100);

  own->GetSciencePropEffect(3);
  EXPECT_EQ(own->Rocket1Count, 14);
  EXPECT_EQ(own->Rocket2Count, 12);
  EXPECT_EQ(own->HotCheatCount, 6);

  own->GetSciencePropEffect(4);
  std::vector<std::pair<std::string, int>> barrage;
  // One rocket of type 1 and one of type 2 for each enemy still flying: two enemies here, so four
  // rockets. Each bears the shooter's id as its name, which is what a hit reports as the attacker.
  for (RocketControl* rocket : Rockets()) {
    EXPECT_EQ(rocket->object().name(), std::to_string(kOwnId));
    barrage.emplace_back(rocket->target()->name(), rocket->MissileType);
  }
  // Sorted as text, where "-3" comes before "1003", so the order of launching does not matter.
  std::sort(barrage.begin(), barrage.end());
  const std::vector<std::pair<std::string, int>> want = {
      {"-3", 1}, {"-3", 2}, {"1003", 1}, {"1003", 2}};
  EXPECT_EQ(barrage, want);
  for (const eng::AudioPlay& play : eng::AudioOutput::Instance().played()) {
    EXPECT_NE(play.clip, "Music/Fight/Rocket") << "a barrage is silent";
  }
  EXPECT_EQ(own->Rocket1Count, 14) << "free of count";
  EXPECT_EQ(own->LastRocket1Time, 0) << "and of cool-down";

  // Kind 9 is none of the four, yet the pick-up clip still plays: kinds 1, 2, 3, 4 and 9 make
  // five.
  own->GetSciencePropEffect(9);
  EXPECT_EQ(MusicMrgClips(), std::vector<std::string>(5, "Music/Other/GetProp"));
  // Another aircraft's copy takes the effect silently.
  eng::AudioOutput::Instance().ClearPlayed();
  mate->Hp = 1;
  mate->GetSciencePropEffect(2);
  EXPECT_EQ(mate->Hp, 100);
  EXPECT_TRUE(MusicMrgClips().empty());
  EXPECT_EQ(Sent(), std::vector<std::string>{});
}

// The own collision brings the aircraft down, and then the server's echo of
// the same death ("SCDeathSync", which every client gets) asks again: one
// explosion per death, and the next death after a respawn explodes again.
TEST_F(DamageTest, ADeathAndItsEchoExplodeOnce) {
  PlayerControl* own = Ready(kOwnId);
  // Counts explosion objects in both places: FlyBoom at the scene root and Explore under the
  // aircraft. Objects already asked to be destroyed are left out, since they may still be in the
  // lists.
  const auto count = [this, own] {
    int n = 0;
    for (std::size_t i = 0; i < scene().rootCount(); ++i) {
      const eng::SceneObject* o = scene().root(i);
      if (o->name() == "FlyBoom(Clone)" && !o->destroyRequested()) ++n;
    }
    const eng::SceneObject& self = own->object();
    for (std::size_t i = 0; i < self.childCount(); ++i) {
      const eng::SceneObject* c = self.child(i);
      if (c->name() == "Explore(Clone)" && !c->destroyRequested()) ++n;
    }
    return n;
  };
  ASSERT_EQ(count(), 0);
  own->OnCollide(Hit("barrier", "9"));
  EXPECT_EQ(Sent(), std::vector<std::string>{"CSDeathSync"});
  // How many objects one death makes is taken from the run, not fixed, so the checks below compare
  // multiples of it.
  const int one = count();
  ASSERT_GT(one, 0) << "going down shows its explosion";
  own->StartMove(false);  // the echo of the same death
  host().RunFrames(1);
  EXPECT_EQ(count(), one) << "the echo of a death explodes again";
  EXPECT_FALSE(own->IsMove);
  // Flying again is what lets the next death explode; the first one's objects are still there, so
  // the total doubles.
  own->StartMove(true);
  own->StartMove(false);
  EXPECT_EQ(count(), 2 * one) << "a later death explodes";
}

}  // namespace
}  // namespace aero::test
