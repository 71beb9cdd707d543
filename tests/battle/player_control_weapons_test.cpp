// The aircraft's gun, its rocket and flare buttons' checks and requests, the
// launches and their relay, against the scripted test server.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "battle/player_control.h"
#include "battle/rocket_control.h"
#include "engine/core/time.h"
#include "engine/physics/rigid_body.h"
#include "tests/battle/weapon_fixture.h"
#include "tests/support/expect_near.h"

namespace aero::test {
namespace {

// Takes the weapons from trigger to effect: bullets with their rate, speed, aim and lifetime, then
// the button checks, the requests they send and the launches. With others in the room
// LaunchRocketCheck only sends a request, and NetRocket, called here in the server's place,
// launches and counts. Alone, the check launches at once and sends nothing. Cool-downs are
// measured against engine time, so tests run the clock past them before they press a button.
class WeaponsTest : public WeaponFixture {};

using eng::test::ExpectNear;

TEST_F(WeaponsTest, TheGunFiresAtMostTenShotsASecondEachGoneTwoSecondsAfterItLeft) {
  PlayerControl* own = Ready(kOwnId);
  const double start = eng::Time::Now();
  own->NetShoot(1);
  std::map<eng::SceneObject*, double> firedAt;
  std::map<eng::SceneObject*, double> lastSeen;
  // Four seconds cover one second of firing and the two seconds the last bullet lives, with room
  // to see one that is kept too long.
  while (eng::Time::Now() < start + 4) {
    host().RunFrames(1);
    const double now = eng::Time::Now();
    if (now >= start + 1 && own->IsShoot) own->NetShoot(0);
    for (eng::SceneObject* bullet : scene().FindAllByTag("FX")) {
      // try_emplace keeps the first time a bullet is seen, while the line below overwrites the
      // last time on every frame. The pointers serve as keys and are not followed afterwards,
      // since the bullets are gone by then.
      firedAt.try_emplace(bullet, now);
      lastSeen[bullet] = now;
    }
  }
  // Shots can only leave on a frame, and 0.1 s is 6.4 frames, so the gap is 7 frames. 64 / 7 is
  // about 9.1, hence 9 or 10 shots in the second.
  EXPECT_GE(firedAt.size(), 9u);
  EXPECT_LE(firedAt.size(), 10u);
  for (const auto& [bullet, at] : firedAt) {
    (void)bullet;
    EXPECT_LE(at, start + 1 + 1.0 / 64);
  }
  for (const auto& [bullet, seen] : lastSeen) {
    const double life = seen - firedAt[bullet];
    // Birth and end are both seen through samples taken once a frame, so the measured life can be
    // off by a frame or two.
    EXPECT_GE(life, 2 - 2.0 / 64) << "gone early";
    EXPECT_LE(life, 2 + 1.0 / 64) << "kept too long";
  }
  // Named by the shooter, under the bullet list.
  host().RunFrames(1);
  own->NetShoot(1);
  RunUntilTime(eng::Time::Now() + 0.25);
  const auto bullets = Live("FX");
  ASSERT_FALSE(bullets.empty());
  for (eng::SceneObject* bullet : bullets) {
    EXPECT_EQ(bullet->name(), std::to_string(kOwnId));
    EXPECT_EQ(bullet->parent(), root().BulletList.get());
  }
}

TEST_F(WeaponsTest, BulletsLeaveAtTheAircraftsSpeedPlus500BoostIncluded) {
  PlayerControl* own = Ready(kOwnId);
  struct Case {
    bool boost;
    float speed;
  };
  size_t fired = 0;
  // 20 is the base speed and the boost triples it, so the bullets leave at 520 and 560.
  for (const Case c : {Case{false, 20 + 500}, Case{true, 3 * 20 + 500}}) {
    own->NetAddSpeed(c.boost ? 1 : 0);
    // The boost has to reach the aircraft's speed before the gun fires, or the first bullets would
    // still leave at the old one.
    host().RunFrames(2);
    own->NetShoot(1);
    RunUntilTime(eng::Time::Now() + 0.25);
    own->NetShoot(0);
    const auto bullets = Live("FX");
    ASSERT_FALSE(bullets.empty());
    fired += bullets.size();
    for (eng::SceneObject* bullet : bullets) {
      EXPECT_NEAR(bullet->Get<eng::RigidBody>()->velocity().Length(), c.speed, 1e-2f);
      // Removed so that the next case looks at its own bullets alone. The frame after the loop
      // lets the removal take place.
      eng::Destroy(bullet);
    }
    host().RunFrames(1);
  }
  // Each shot sounds the gun once and flashes at the muzzle for 0.25 s.
  size_t gunShots = 0;
  for (const eng::AudioPlay& play : eng::AudioOutput::Instance().played()) {
    if (play.once && play.clip == "Music/Fight/Gun") ++gunShots;
  }
  // One sound for each bullet over both cases. The count was kept in fired because the bullets
  // themselves have been destroyed.
  EXPECT_EQ(gunShots, fired);
  EXPECT_GT(own->GunTransform->childCount(), 0u);
  RunUntilTime(eng::Time::Now() + 0.25 + 1.0 / 64);
  EXPECT_EQ(own->GunTransform->childCount(), 0u);
}

TEST_F(WeaponsTest, TheOwnGunLeadsItsAimWhileARemoteGunFiresStraight) {
  ControlPanel* hud = OpenHud();
  PlayerControl* own = Ready(kOwnId, {0, 400, 0});
  PlayerControl* remote = Ready(kOtherId, {100, 400, 0});
  PlayerControl* target = Ready(7, {60, 420, 200});
  target->Body->SetVelocity({0, 0, 64});  // kinematic: it reports a velocity, stays put
  target->IsMove = false;                 // no flight step resets it
  hud->ShootTarget = &target->object();

  own->NetShoot(1);
  remote->NetShoot(1);
  RunUntilTime(eng::Time::Now() + 0.125);
  own->NetShoot(0);
  remote->NetShoot(0);
  const auto ownBullets = Live("FX", std::to_string(kOwnId));
  const auto remoteBullets = Live("FX", std::to_string(kOtherId));
  ASSERT_EQ(ownBullets.size(), 1u);
  ASSERT_EQ(remoteBullets.size(), 1u);
  // 30 frames of 1/64 s at 64 per second ahead.
  const eng::Vector3 lead = eng::Vector3{60, 420, 200} + eng::Vector3{0, 0, 30};
  // The aim runs from the muzzle to the point ahead of the target, (60, 420, 230), and not from
  // the aircraft's centre.
  const eng::Vector3 gun = own->GunTransform->transform().position();
  ExpectNear(ownBullets[0]->transform().forward(), (lead - gun).Normalized(), 1e-3f);
  // The remote aircraft fires along its own nose although the HUD has a target, because that
  // target belongs to the own player.
  ExpectNear(remoteBullets[0]->transform().forward(), remote->object().transform().forward(),
             1e-3f);
}

// The rocket and flare buttons with other humans in the fight: which press
// sends a request, and which fails with which tip and the lock-error sound.
TEST_F(WeaponsTest, LaunchChecksInTheirOrder) {
  ControlPanel* hud = OpenHud();
  PlayerControl* own = Ready(kOwnId);
  PlayerControl* enemy = Ready(kOtherId, {0, 400, 100});
  PlayerControl* downEnemy = Ready(7, {0, 400, 150});
  downEnemy->StartMove(false);
  // A lock is turned into an id through the object's name. This one is called "Rock", so no id can
  // come from it.
  eng::SceneObject* notANumber = scene().Create("Rock");
  scene().Create("Graph", notANumber);
  RunUntilTime(8);

  enum class Lock { None, Enemy, Down, NoNumber };
  struct Case {
    const char* what;
    int kind;
    Lock lock;
    float sinceLaunch;  // engine time minus the last launch
    int count;
    bool hudOpen;
    const char* tip;  // null: no tip
    bool sent;
  };
  // The rows also fix the order of the checks: no lock during the cool-down gives no tip, so the
  // cool-down is tested before the lock. It has to be strictly over: rocket 1 is refused at 2.0 s
  // and goes at 2.25, the flare is refused at 8.0 and goes at 8.25. A rocket needs the HUD and a
  // lock, a flare needs neither.
  const Case cases[] = {
      {"ready", 1, Lock::Enemy, 2.25f, 4, true, nullptr, true},
      {"kind 2 ready", 2, Lock::Enemy, 4.25f, 2, true, nullptr, true},
      {"cooling down", 1, Lock::Enemy, 1.5f, 4, true, nullptr, false},
      {"cool-down just over", 1, Lock::Enemy, 2.0f, 4, true, nullptr, false},
      {"none left", 1, Lock::Enemy, 9, 0, true, nullptr, false},
      {"no lock", 1, Lock::None, 9, 4, true, PlayerControl::kNoLockTip, false},
      {"lock on a down aircraft", 2, Lock::Down, 9, 2, true, PlayerControl::kLockDownTip, false},
      {"lock on no number", 1, Lock::NoNumber, 9, 4, true, PlayerControl::kLockNoIdTip, false},
      {"no lock, cooling down", 1, Lock::None, 1, 4, true, nullptr, false},
      {"HUD closed", 1, Lock::Enemy, 9, 4, false, nullptr, false},
      {"flare", 3, Lock::None, 8.25f, 3, true, nullptr, true},
      {"flare cooling down", 3, Lock::None, 8.0f, 3, true, nullptr, false},
      {"flare, HUD closed", 3, Lock::None, 9, 3, false, nullptr, true},
      {"unknown kind", 4, Lock::Enemy, 9, 4, true, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Tips and sounds are cleared for each row, so that the counts below belong to one press.
    tips.clear();
    eng::AudioOutput::Instance().ClearPlayed();
    const float now = static_cast<float>(eng::Time::Now());
    // All three weapons get the same clock and count, so a row works for whichever kind it
    // presses.
    own->LastRocket1Time = own->LastRocket2Time = own->LastHotCheatTime = now - c.sinceLaunch;
    own->Rocket1Count = own->Rocket2Count = own->HotCheatCount = c.count;
    ControlPanel::instance = c.hudOpen ? hud : nullptr;
    switch (c.lock) {
      case Lock::None:
        hud->LockObj.reset();
        break;
      case Lock::Enemy:
        hud->LockObj = &enemy->object();
        break;
      case Lock::Down:
        hud->LockObj = &downEnemy->object();
        break;
      case Lock::NoNumber:
        hud->LockObj = notANumber;
        break;
    }
    own->LaunchRocketCheck(c.kind);
    if (c.tip) {
      ASSERT_EQ(tips.size(), 1u);
      EXPECT_EQ(tips[0], c.tip);
      EXPECT_EQ(MusicMrgClips(), std::vector<std::string>{"Music/Other/LockError"});
    } else {
      EXPECT_TRUE(tips.empty());
      EXPECT_TRUE(MusicMrgClips().empty());
    }
    if (c.sent) {
      auto request = server.Expect<proto::CSRocketSync>();
      ASSERT_TRUE(request);
      EXPECT_EQ(request->rocketKind, c.kind);
      // A flare has no target and sends 0, even if something was locked before.
      EXPECT_EQ(request->targetId, c.kind == 3 ? 0 : kOtherId);
    }
    EXPECT_EQ(NextSentName(server), proto::CSGetFightInfo::kName) << "nothing more was sent";
    // Nothing is counted or started until the relay comes back.
    EXPECT_EQ(own->Rocket1Count, c.count);
    EXPECT_EQ(own->HotCheatCount, c.count);
    EXPECT_TRUE(Rockets().empty());
  }
  ControlPanel::instance = hud;
}

TEST_F(WeaponsTest, TwoPressesBeforeTheRelaySendTwoRequestsAndTwoRelaysLaunchTwoRockets) {
  ControlPanel* hud = OpenHud();
  PlayerControl* own = Ready(kOwnId);
  PlayerControl* enemy = Ready(kOtherId, {0, 400, 100});
  // At 3 s the 2 s cool-down of rocket 1 is over, so the first press passes.
  RunUntilTime(3);
  hud->LockObj = &enemy->object();
  own->LaunchRocketCheck(1);
  // The second press passes too, because neither the count nor the launch time changes before a
  // relay arrives.
  own->LaunchRocketCheck(1);
  ASSERT_TRUE(server.Expect<proto::CSRocketSync>());
  ASSERT_TRUE(server.Expect<proto::CSRocketSync>());
  own->NetRocket(kOwnId, kOtherId, 1);
  // The second relay comes in the same frame and still launches: a relay is not held back by the
  // cool-down, and the count goes from 4 to 2.
  own->NetRocket(kOwnId, kOtherId, 1);
  int launchSounds = 0;
  for (const eng::AudioPlay& play : eng::AudioOutput::Instance().played()) {
    if (play.once && play.clip == "Music/Fight/Rocket") ++launchSounds;
  }
  EXPECT_EQ(launchSounds, 2);
  EXPECT_EQ(own->Rocket1Count, 2);
  EXPECT_EQ(own->LastRocket1Time, static_cast<float>(eng::Time::Now()));
  const auto rockets = Rockets();
  ASSERT_EQ(rockets.size(), 2u);
  for (RocketControl* rocket : rockets) {
    EXPECT_EQ(rocket->object().name(), std::to_string(kOwnId));
    EXPECT_EQ(rocket->target(), &enemy->object());
    EXPECT_EQ(rocket->MissileType, 1);
    ExpectNear(rocket->object().transform().position(),
               own->RocketTransform->transform().position(), 1e-3f);
  }
}

TEST_F(WeaponsTest, ARelayLaunchesOnTheLaunchersCopyAndAHostileOneIsIgnored) {
  PlayerControl* own = Ready(kOwnId);
  PlayerControl* other = Ready(kOtherId, {0, 400, 100});
  PlayerControl* down = Ready(7, {0, 400, 200});
  down->StartMove(false);

  other->NetRocket(kOtherId, kOwnId, 2);
  // The launcher's copy pays for the rocket, 2 down to 1, while the target's count stays at 2.
  EXPECT_EQ(other->Rocket2Count, 1);
  EXPECT_EQ(own->Rocket2Count, 2);
  ASSERT_EQ(Rockets().size(), 1u);
  EXPECT_EQ(Rockets()[0]->object().name(), std::to_string(kOtherId));

  // A rocket at a dead or unknown target, or a negative kind: nothing at all.
  other->NetRocket(kOtherId, 7, 1);
  other->NetRocket(kOtherId, 4242, 1);
  other->NetRocket(kOtherId, kOwnId, -1);
  EXPECT_EQ(other->Rocket1Count, 4);
  EXPECT_EQ(other->HotCheatCount, 3);
  // Still the one rocket from above, so none of the three refused relays left one behind.
  EXPECT_EQ(Rockets().size(), 1u);

  // A relayed flare counts on the launcher's copy.
  other->NetRocket(kOtherId, 0, 3);
  EXPECT_EQ(other->HotCheatCount, 2);
  EXPECT_EQ(other->LastHotCheatTime, static_cast<float>(eng::Time::Now()));
}

TEST_F(WeaponsTest, AFlareAloneShowsItsEffectAndShakesOffEveryRocketChasingTheAircraft) {
  PlayerData::Instance().SetAloneInRoom(1);
  OpenHud();
  PlayerControl* own = Ready(kOwnId);
  PlayerControl* other = Ready(kOtherId, {0, 400, 300});
  PlayerControl* third = Ready(7, {0, 400, -300});
  // At 9 s the flare's 8 s cool-down is over.
  RunUntilTime(9);
  other->LaunchRocket(kOwnId, 1, false);
  third->LaunchRocket(kOwnId, 2, false);
  // This rocket flies the other way and is the control: a flare that cleared every rocket's target
  // would fail on it.
  own->LaunchRocket(kOtherId, 2, false);
  host().RunFrames(1);

  own->LaunchRocketCheck(3);
  EXPECT_EQ(own->HotCheatCount, 2);
  EXPECT_EQ(own->LastHotCheatTime, static_cast<float>(eng::Time::Now()));
  int chasingOwn = 0;
  for (RocketControl* rocket : Rockets()) {
    // Rockets carry the launcher's id as their name, which tells the own one from the two that
    // chase.
    if (rocket->object().name() == std::to_string(kOwnId)) {
      EXPECT_EQ(rocket->target(), &other->object()) << "its own rocket keeps its target";
    } else {
      // The chasing rockets are still in the scene after the flare. What they lose is their
      // target.
      chasingOwn += rocket->target() ? 1 : 0;
    }
  }
  EXPECT_EQ(chasingOwn, 0);
  ASSERT_EQ(own->HotCheatTransform->childCount(), 1u);
  EXPECT_EQ(own->HotCheatTransform->child(0)->name(), "HotCheat(Clone)");
  EXPECT_EQ(NextSentName(server), proto::CSGetFightInfo::kName) << "nothing sent when alone";
  RunUntilTime(eng::Time::Now() + 5 + 1.0 / 32);
  EXPECT_EQ(own->HotCheatTransform->childCount(), 0u) << "the flare effect goes after 5 s";
}

TEST_F(WeaponsTest, AloneARocketLaunchesAtOnceAndCountsOnTheOwnAircraft) {
  PlayerData::Instance().SetAloneInRoom(1);
  ControlPanel* hud = OpenHud();
  PlayerControl* own = Ready(kOwnId);
  PlayerControl* enemy = Ready(-3, {0, 400, 100});
  // Rocket 2 needs more than 4 s since its last launch, so the clock is run to 5.
  RunUntilTime(5);
  hud->LockObj = &enemy->object();
  own->LaunchRocketCheck(2);
  // Read right after the press, with no frame and no relay in between: alone, the check itself
  // launches and takes the count from 2 to 1.
  EXPECT_EQ(own->Rocket2Count, 1);
  ASSERT_EQ(Rockets().size(), 1u);
  EXPECT_EQ(Rockets()[0]->target(), &enemy->object());
  EXPECT_EQ(NextSentName(server), proto::CSGetFightInfo::kName);
}

}  // namespace
}  // namespace aero::test
