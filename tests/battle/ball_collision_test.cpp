// The ball projectile through the physics: it bursts on an aircraft and
// passes anything else.
#include <gtest/gtest.h>

#include <string>

#include "battle/ball_collision.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigid_body.h"
#include "tests/battle/weapon_fixture.h"

namespace aero::test {
namespace {

// Flies a ball along z at an aircraft or at a wall and watches whether it is destroyed and leaves
// an effect behind. Ball gives the projectile a body, a collider and the collision script, and the
// physics frames do the rest. Effect finds the burst by the name of its clone, so null means that
// no burst happened.
class BallTest : public WeaponFixture {
 protected:
  eng::SceneObject* Ball(eng::Vector3 at, eng::Vector3 velocity) {
    eng::SceneObject* ball = scene().Create("Ball");
    ball->transform().SetPosition(at);
    ball->Add<eng::RigidBody>()->SetVelocity(velocity);
    ball->Add<eng::BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
    ball->Add<BallCollision>();
    return ball;
  }
  eng::SceneObject* Effect() { return scene().Find("Ball_Explore(Clone)"); }
};

TEST_F(BallTest, ItBurstsOnAnAircraftAndLeavesItsEffectForOneAndAHalfSeconds) {
  Ready(kOwnId, {0, 400, 20});
  // The Ref turns false once the object is destroyed; a plain pointer would dangle after the
  // burst.
  const eng::Ref<eng::SceneObject> ball = Ball({0, 400, 0}, {0, 0, 64});
  while (ball && eng::Time::Now() < 2) host().RunFrames(1);
  ASSERT_FALSE(ball) << "the ball is gone once it touches the aircraft";
  const eng::Ref<eng::SceneObject> effect = Effect();
  ASSERT_TRUE(effect);
  // At 64 units a second the ball moves a whole unit each frame, so the contact point is only
  // known roughly.
  EXPECT_NEAR(effect->transform().position().z, 20 - 2.3f, 1.5f) << "where the ball was";
  EXPECT_EQ(effect->transform().rotation(), eng::Quaternion::Identity());
  const double burst = eng::Time::Now();
  RunUntilTime(burst + 1.25);
  EXPECT_TRUE(effect);
  // Two frames of slack past the 1.5 s lifetime.
  RunUntilTime(burst + 1.5 + 2.0 / 64);
  EXPECT_FALSE(effect);
}

TEST_F(BallTest, AnythingElseItTouchesLeavesItAlone) {
  eng::SceneObject* wall = scene().Create("12");
  wall->SetTag("barrier");
  wall->transform().SetPosition({0, 400, 10});
  wall->Add<eng::BoxCollider>()->SetSize({10, 10, 1});
  const eng::Ref<eng::SceneObject> ball = Ball({0, 400, 0}, {0, 0, 64});
  RunUntilTime(0.5);
  EXPECT_TRUE(ball);
  // Half a second at 64 units a second is about 32 units, well past the wall at 10.
  EXPECT_GT(ball->transform().position().z, 20) << "it flew through";
  EXPECT_EQ(Effect(), nullptr);
}

}  // namespace
}  // namespace aero::test
