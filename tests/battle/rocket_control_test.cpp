// The guided rocket: its types' values, the steering at the distance
// boundaries, its life with and without a target, and its explosion.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "battle/rocket_control.h"
#include "engine/assets/templates.h"
#include "engine/core/collision.h"
#include "engine/math/quaternion.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/particle_system.h"
#include "tests/battle/weapon_fixture.h"

namespace aero::test {
namespace {

// A sixteenth of a second is exact in binary, and so are the lives counted down by it from 100.
// That is why the tests below can compare LifeTime with EXPECT_EQ.
constexpr float kStep = 1.0f / 16;

// Rockets are driven in two ways. One from Rocket() is launched with StartMove and flies as the
// host runs frames; one from HandRocket() is never launched, and the test calls GuideStep itself,
// so that each step starts from a known place and heading.
class RocketTest : public WeaponFixture {
 protected:
  // A rocket from its template at the origin facing +z, homing on `target`.
  RocketControl* Rocket(eng::SceneObject* target, eng::Vector3 at = {0, 400, 0}) {
    eng::SceneObject* o = eng::Templates::Copy("Effect/Rocket", at, eng::Quaternion::Identity());
    if (!o) {
      // ASSERT_NE returns nothing from the function it stands in, so it cannot be used in one that
      // returns a pointer.
      ADD_FAILURE() << "no rocket template";
      return nullptr;
    }
    o->SetName("55");
    auto* rc = o->Add<RocketControl>();
    rc->Target = target;
    return rc;
  }
  // A rocket stepped by hand past its straight phase, with a long life.
  RocketControl* HandRocket(eng::SceneObject* target, int type) {
    RocketControl* rc = Rocket(target);
    rc->MissileType = type;
    // The same lock distances StartMove gives these types; the straight and life times below
    // differ from it on purpose. With no straight time left the first GuideStep may already steer,
    // and a life of 100 outlasts the few steps a test takes.
    rc->LockDistance = type == 1 ? 25 : 65;
    rc->StraightTime = 0;
    rc->LifeTime = 100;
    return rc;
  }
  static bool Active(const RocketControl* rc, const char* child) {
    return rc->object().Find(child)->ownActive();
  }
  // Counts the explosion effects among the scene's root objects. One already marked for
  // destruction is left out, since it can still be listed until its destroy completes.
  int ExploreEffects() {
    int n = 0;
    for (size_t i = 0; i < scene().rootCount(); ++i) {
      const eng::SceneObject* o = scene().root(i);
      if (o->name() == "Explore(Clone)" && !o->destroyRequested()) ++n;
    }
    return n;
  }
};

// Puts the rocket back at its start facing +z and the target at distance d,
// 45 degrees to the right; returns the direction to the target.
eng::Vector3 Place(RocketControl* rc, eng::SceneObject* target, float d) {
  // Only position and heading are reset. What the rocket remembers between steps, such as
  // LockDistance, Speed and LifeTime, carries over to the next step.
  rc->object().transform().SetPosition({0, 400, 0});
  rc->object().transform().SetRotation(eng::Quaternion::Identity());
  const eng::Vector3 dir = eng::Vector3{1, 0, 1}.Normalized();
  target->transform().SetPosition(eng::Vector3{0, 400, 0} + dir * d);
  return dir;
}

// The heading expected after one step from +z: a straight blend toward the target, normalized
// again. For a target 45 degrees to the right and a fraction of 6/16 = 0.375, the blend (0.265, 0,
// 0.890) becomes about (0.286, 0, 0.958).
eng::Vector3 Blend(eng::Vector3 to, float fraction) {
  return eng::Vector3::Lerp({0, 0, 1}, to, fraction).Normalized();
}

void ExpectForward(const RocketControl* rc, eng::Vector3 want) {
  const eng::Vector3 got = rc->object().transform().forward();
  EXPECT_NEAR(got.x, want.x, 1e-4f);
  EXPECT_NEAR(got.y, want.y, 1e-4f);
  EXPECT_NEAR(got.z, want.z, 1e-4f);
}

TEST_F(RocketTest, StartMoveSetsEachTypesValues) {
  PlayerControl* target = Ready(kOtherId, {0, 400, 900});
  struct Case {
    int type;
    float life, lock, straight, speed;
  };
  const Case cases[] = {{1, 15, 25, 0.4f, 80}, {2, 10, 65, 0.8f, 80}, {3, 10, 65, 0.8f, 80}};
  for (const Case& c : cases) {
    RocketControl* rc = Rocket(&target->object());
    rc->StartMove(c.type);
    EXPECT_EQ(rc->MissileType, c.type);
    EXPECT_EQ(rc->LifeTime, c.life);
    EXPECT_EQ(rc->LockDistance, c.lock);
    EXPECT_EQ(rc->StraightTime, c.straight);
    EXPECT_EQ(rc->Speed, c.speed);
  }
}

TEST_F(RocketTest, TypeOneSteersUntilWithin25AndThenNotUntilBeyond50) {
  PlayerControl* target = Ready(kOtherId);
  RocketControl* rc = HandRocket(&target->object(), 1);
  EXPECT_FALSE(Active(rc, "FlameThrower"));
  struct Step {
    float d;
    bool steers;
    float lockAfter;
  };
  // The order matters, because each row starts with the lock distance the row before left. At 25
  // the rocket stops steering and the lock widens to 50, so 40 and 50 do not steer either; 50.5 is
  // outside, steers and narrows it to 25 again. Hence 30 steers although 40 did not.
  const Step steps[] = {{100, true, 25}, {25.5f, true, 25}, {25, false, 50}, {40, false, 50},
                        {50, false, 50}, {50.5f, true, 25}, {30, true, 25},  {10, false, 50}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.d);
    const eng::Vector3 dir = Place(rc, &target->object(), s.d);
    ASSERT_TRUE(rc->GuideStep(kStep, 240));
    // Type one turns by 6 times the step length, here 0.375 of the way.
    ExpectForward(rc, s.steers ? Blend(dir, kStep * 6) : eng::Vector3{0, 0, 1});
    EXPECT_EQ(rc->LockDistance, s.lockAfter);
    EXPECT_TRUE(Active(rc, "FlameThrower")) << "homing shows the flame";
    const eng::Vector3 v = rc->Body->velocity();
    EXPECT_NEAR(v.Length(), 80, 1e-3f);
  }
}

TEST_F(RocketTest, TypeTwoSteersGentlyFarHarderNearAndBoostsWithinAThird) {
  PlayerControl* target = Ready(kOtherId);
  RocketControl* rc = HandRocket(&target->object(), 2);
  struct Step {
    float d;
    float gain;  // 0: no steering
    bool flame;
    float speed;
  };
  // The third of the lock distance is 65 / 3 = 21.67, so 21.7 still steers and 21.6 boosts. The
  // boost lasts: back at 100 the last row neither steers nor slows down. A distance of exactly 65
  // still counts as far, with gain 2 (0.125 of the way per step); below it the gain is 8 (half the
  // way).
  const Step steps[] = {{100, 2, false, 80},  {65, 2, false, 80},    {64.5f, 8, true, 80},
                        {21.7f, 8, true, 80}, {21.6f, 0, true, 240}, {100, 0, true, 240}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.d);
    const eng::Vector3 dir = Place(rc, &target->object(), s.d);
    ASSERT_TRUE(rc->GuideStep(kStep, 240));
    ExpectForward(rc, s.gain > 0 ? Blend(dir, kStep * s.gain) : eng::Vector3{0, 0, 1});
    EXPECT_EQ(Active(rc, "FlameThrower"), s.flame);
    EXPECT_EQ(rc->Speed, s.speed);
    EXPECT_NEAR(rc->Body->velocity().Length(), s.speed, 1e-3f);
    EXPECT_EQ(rc->LockDistance, 65);
  }
}

TEST_F(RocketTest, ATypeOneRocketDropsADeadTargetATypeTwoKeepsHomingOnIt) {
  PlayerControl* target = Ready(kOtherId);
  RocketControl* one = HandRocket(&target->object(), 1);
  RocketControl* two = HandRocket(&target->object(), 2);
  target->StartMove(false);
  for (RocketControl* rc : {one, two}) {
    const eng::Vector3 dir = Place(rc, &target->object(), 100);
    ASSERT_TRUE(rc->GuideStep(kStep, 240));
    (void)dir;
  }
  // A step without a usable target costs eleven times its length: 100 - 11/16 = 99.3125, against
  // 99.9375 for the rocket still homing.
  EXPECT_EQ(one->LifeTime, 100 - 11 * kStep);
  ExpectForward(one, {0, 0, 1});
  EXPECT_EQ(two->LifeTime, 100 - kStep);
  EXPECT_GT(two->object().transform().forward().x, 0) << "still homing";
}

// A type one rocket homes while its target's "Graph" is active; the body it
// looks at follows a retarget, a rename and a replacement of that child.
TEST_F(RocketTest, ATypeOneRocketLooksAtTheBodyOfItsCurrentTarget) {
  PlayerControl* first = Ready(kOtherId);
  PlayerControl* second = Ready(kOtherId + 1);
  second->StartMove(false);  // down: its body is hidden
  RocketControl* rc = HandRocket(&first->object(), 1);
  // Takes one step and tells from the life it cost whether the rocket homed: kStep if it did, 11
  // times that if not. The distance of 100 is beyond both of type one's lock distances, so the
  // range cannot affect the answer.
  const auto homes = [&](eng::SceneObject* target) {
    rc->Target = target;
    Place(rc, target, 100);
    const float life = rc->LifeTime;
    EXPECT_TRUE(rc->GuideStep(kStep, 240));
    return rc->LifeTime == life - kStep;
  };
  EXPECT_TRUE(homes(&first->object()));
  EXPECT_TRUE(Active(rc, "FlameThrower"));
  EXPECT_FALSE(homes(&second->object())) << "retargeted on one that is down";
  EXPECT_TRUE(homes(&first->object()));
  eng::SceneObject* body = first->object().Find("Graph");
  body->SetName("Wreck");
  EXPECT_FALSE(homes(&first->object())) << "no child \"Graph\" any more";
  // Created after the renamed body, so it comes later among the children. Once the body has its
  // name back, a search by name finds the body first, even with this one switched off.
  eng::SceneObject* spare = scene().Create("Graph", &first->object());
  EXPECT_TRUE(homes(&first->object())) << "a new child of that name";
  spare->SetOwnActive(false);
  EXPECT_FALSE(homes(&first->object()));
  body->SetName("Graph");  // the first child of the name again, active
  EXPECT_TRUE(homes(&first->object()));
}

TEST_F(RocketTest, WithoutATargetTheLifeRunsOutElevenTimesFaster) {
  PlayerControl* target = Ready(kOtherId, {0, 400, 2000});
  RocketControl* rc = Rocket(&target->object());
  rc->StartMove(2);
  // Type two flies straight for 0.8 s, and during that phase life runs at the normal rate even
  // without a target.
  RunUntilTime(eng::Time::Now() + 1);  // past the straight phase
  ASSERT_FALSE(rc->IsExploded);
  rc->Target.reset();  // a flare
  rc->LifeTime = 10;
  // A life of 10 at eleven times the rate lasts 10 / 11 = 0.91 s; the bounds below leave room for
  // whole frames of 1/64 s. The 5 s limit ends the loop if the rocket does not explode.
  const double flare = eng::Time::Now();
  while (!rc->IsExploded && eng::Time::Now() < flare + 5) host().RunFrames(1);
  const double after = eng::Time::Now() - flare;
  EXPECT_GT(after, 0.89);
  EXPECT_LT(after, 0.95);
}

TEST_F(RocketTest, TheStraightPhaseSteersNotAndItsLifeRunsAtTheNormalRate) {
  PlayerControl* target = Ready(kOtherId, {50, 400, 100});
  RocketControl* aimed = Rocket(&target->object());
  RocketControl* blind = Rocket(nullptr);
  aimed->StartMove(1);
  blind->StartMove(1);
  const double start = eng::Time::Now();
  RunUntilTime(start + 0.25);
  for (RocketControl* rc : {aimed, blind}) {
    // The tolerance is one and a half frames, as the run may end a frame to either side of the
    // asked time.
    EXPECT_NEAR(rc->LifeTime, 15 - 0.25f, 1.5f / 64);
    EXPECT_NEAR(rc->StraightTime, 0.4f - 0.25f, 1.5f / 64);
    ExpectForward(rc, {0, 0, 1});
    EXPECT_NEAR(rc->Body->velocity().z, 80, 1e-3f);
  }
  RunUntilTime(start + 0.75);
  EXPECT_GT(aimed->object().transform().forward().x, 0) << "homing after 0.4 s";
  // The straight phase takes 0.4 s of life and the remaining 0.35 s cost 3.85, leaving about
  // 10.75. The limit of 11.75 asks for only 0.25 s at the fast rate.
  EXPECT_LT(blind->LifeTime, 15 - 0.75f - 10 * 0.25f) << "no target: fast after the straight phase";
}

TEST_F(RocketTest, ATargetDestroyedMidFlightReadsAsAbsent) {
  PlayerControl* target = Ready(kOtherId, {0, 400, 500});
  RocketControl* one = Rocket(&target->object());
  RocketControl* two = Rocket(&target->object(), {10, 400, 0});
  one->StartMove(1);
  two->StartMove(2);
  RunUntilTime(eng::Time::Now() + 1);
  eng::Destroy(&target->object());
  // Completes the destroy before the lives are read, so the 16 frames measured below pass wholly
  // without a target.
  host().RunFrames(1);
  const float lifeOne = one->LifeTime;
  const float lifeTwo = two->LifeTime;
  host().RunFrames(16);
  // Unlike an aircraft that is down but still exists, which type two keeps homing on, a destroyed
  // one is lost to both types.
  EXPECT_EQ(one->target(), nullptr);
  EXPECT_NEAR(lifeOne - one->LifeTime, 11 * 0.25f, 1.5f * 11 / 64);
  EXPECT_NEAR(lifeTwo - two->LifeTime, 11 * 0.25f, 1.5f * 11 / 64);
}

TEST_F(RocketTest, ARocketExplodedDuringItsWaitDoesNothingMore) {
  PlayerControl* target = Ready(kOtherId, {0, 400, 600});
  RocketControl* rc = Rocket(&target->object());
  rc->StartMove(2);
  RunUntilTime(eng::Time::Now() + 1);
  // Within the near band: a further step would show the flame again.
  const eng::Transform& t = rc->object().transform();
  target->object().transform().SetPosition(t.position() + t.forward() * 40);
  rc->Explode();  // as an aircraft's hit does, between two steps
  // The second call must change nothing; the count of one effect below depends on it.
  rc->Explode();
  const float life = rc->LifeTime;
  const eng::Vector3 at = rc->object().transform().position();
  host().RunFrames(8);
  EXPECT_TRUE(rc->IsExploded);
  EXPECT_EQ(rc->LifeTime, life) << "no guidance step after the explosion";
  EXPECT_EQ(ExploreEffects(), 1) << "one explosion";
  EXPECT_FALSE(Active(rc, "FlameThrower"));
  EXPECT_FALSE(Active(rc, "Graph"));
  EXPECT_TRUE(rc->Body->kinematic());
  EXPECT_EQ(rc->object().transform().position(), at) << "a spent rocket stays where it burst";
  for (const eng::BoxCollider* c : rc->object().GetAll<eng::BoxCollider>()) {
    EXPECT_FALSE(c->enabled());
  }
  EXPECT_FALSE(rc->SmokeMain->settings().loop) << "the trail dies out";
  // Both go 3 s after the explosion.
  const eng::Ref<eng::SceneObject> rocket = &rc->object();
  RunUntilTime(eng::Time::Now() + 3);
  EXPECT_FALSE(rocket);
  EXPECT_EQ(ExploreEffects(), 0);
}

TEST_F(RocketTest, ItsLifeRunningOutExplodesIt) {
  RocketControl* rc = Rocket(nullptr);
  rc->StartMove(1);
  // Set after StartMove, which would overwrite it with 15. At 0.25 s the life ends inside the 0.4
  // s straight phase, so the explosion does not depend on homing having begun.
  rc->LifeTime = 0.25f;
  RunUntilTime(eng::Time::Now() + 0.25 + 2.0 / 64);
  EXPECT_TRUE(rc->IsExploded);
  EXPECT_EQ(ExploreEffects(), 1);
}

TEST_F(RocketTest, ABulletSceneryOrAPropExplodesItAnotherRocketOrAnAircraftDoesNot) {
  struct Case {
    const char* tag;
    bool explodes;
  };
  const Case cases[] = {{"FX", true},      {"barrier", true}, {"Prop", true},
                        {"Rocket", false}, {"Player", false}, {"", false}};
  for (const Case& c : cases) {
    RocketControl* rc = Rocket(nullptr);
    // The collision is handed over directly and no frame runs, so these rockets, all made at the
    // same spot, never meet through the physics.
    rc->OnCollide(eng::Collision{{}, c.tag, "12"});
    EXPECT_EQ(rc->IsExploded, c.explodes) << c.tag;
  }
}

}  // namespace
}  // namespace aero::test
