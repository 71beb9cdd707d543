#include "battle/follow_cam_rig.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>
#include "battle/stick_types.h"
#include "engine/assets/templates.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/host/headless_host.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "tests/support/expect_near.h"

namespace aero::test {
namespace {

using eng::Vector3;

using eng::test::ExpectNear;

// The scene's camera rig and one aircraft-like target on an unpaced host,
// one fixed step (1/64 s) per frame, with the physics installed so that a
// body's velocity moves the target.
class FollowCamRigTest : public ::testing::Test {
 protected:
  static constexpr double kDt = 1.0 / 64;
  static constexpr float kF = 3.0f / 64;  // m_MoveSpeed x dt

  FollowCamRigTest() {
    eng::Time::Reset();
    eng::Time::SetFixedStep(kDt);
    eng::Log::Clear();
    eng::PhysicsWorld::Install(host.loop());
    rig = BuildCameraRig(scene);
    target = scene.Create("1001");
    target->SetTag("Player");
  }
  ~FollowCamRigTest() override { eng::Time::SetFixedStep(0.02); }

  eng::Transform& rigPlace() { return rig->transform(); }

  eng::Scene scene;
  eng::HeadlessHost host{scene, {.dt = kDt, .paced = false}};
  eng::Ref<FollowCamRig> rig;
  eng::SceneObject* target = nullptr;
};

TEST_F(FollowCamRigTest, BuildsTheRigWithPivotAndCamera) {
  host.RunFrames(1);
  ASSERT_TRUE(rig);
  EXPECT_EQ(rig->object().name(), "AutoCamRig");
  eng::SceneObject* cameraObject = scene.Find("AutoCamRig/Pivot/Camera");
  ASSERT_NE(cameraObject, nullptr);
  ASSERT_NE(cameraObject->Get<eng::Camera>(), nullptr);
  EXPECT_LT(cameraObject->Get<eng::Camera>()->depth, 0.0f);
  EXPECT_EQ(rig->camera.get(), cameraObject->Get<eng::Camera>());
  EXPECT_EQ(rig->pivot.get(), scene.Find("AutoCamRig/Pivot"));
  EXPECT_FLOAT_EQ(rig->m_MoveSpeed, 3);
  EXPECT_FLOAT_EQ(rig->YDistance, 3);
  EXPECT_EQ(rig->updateType, TargetFollowRig::UpdateType::FixedStep);
}

TEST_F(FollowCamRigTest, SettlesThreeUnitsAboveATargetAtRest) {
  target->transform().SetPosition({10, 300, -5});
  rig->Target = target;
  const Vector3 goal{10, 303, -5};
  host.RunFrames(1);
  // One update covers 3 x dt of the remaining way.
  ExpectNear(rigPlace().position(), goal * kF, 1e-4f);
  host.RunFrames(400);
  ExpectNear(rigPlace().position(), goal, 1e-3f);
}

TEST_F(FollowCamRigTest, TrailsAMovingTargetByItsSmoothing) {
  auto* body = target->Add<eng::RigidBody>();
  body->SetVelocity({0, 0, 20});
  rig->Target = target;
  host.RunFrames(600);
  // Each step the goal runs 20 x dt ahead and the rig closes 3 x dt of the
  // gap, so the gap settles at (20 x dt) / (3 x dt) = 20 / 3.
  const Vector3 goal = target->transform().position() + Vector3{0, 3, 0};
  ExpectNear(rigPlace().position(), goal - Vector3{0, 0, 20.0f / 3}, 1e-3f);
}

TEST_F(FollowCamRigTest, PullBackHangsTheRigBehindTheGoalAlongTheNose) {
  target->transform().SetEuler({0, 90, 0});  // nose along +x
  rig->Target = target;
  rig->CTDistance = 1;
  host.RunFrames(1000);
  // Steady when the approach (3 x dt of the gap) equals the pull of 1: a gap
  // of 1 / (3 x dt), 21.3 units at 64 updates a second.
  ExpectNear(rigPlace().position(), Vector3{-1.0f / kF, 3, 0}, 1e-2f);
}

TEST_F(FollowCamRigTest, StopsTurningWithATargetThatSpinsAtTheLimit) {
  struct Case {
    float degreesPerSecond;
    float turnAmount;
  };
  const std::vector<Case> cases = {{120, 0}, {90, 0}, {67.5f, 1}, {30, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degreesPerSecond);
    target->transform().SetEuler({0, 0, 0});
    rig->Target = target;
    rig->m_CurrentTurnAmount = 0.5f;
    rig->m_TurnSpeedVelocityChange = 0;
    rig->m_LastFlatAngle = 0;
    float heading = 0;
    for (int i = 0; i < 64 * 8; ++i) {
      heading += c.degreesPerSecond / 64;
      target->transform().SetEuler({0, heading, 0});
      host.RunFrames(1);
    }
    EXPECT_NEAR(rig->m_CurrentTurnAmount, c.turnAmount, 0.01f);
  }
}

// What the rig turns toward after a while: the nose, the direction of travel
// (above the speed limit only), the heading alone without tilt, the roll.
TEST_F(FollowCamRigTest, TurnsTowardNoseTravelOrHeading) {
  struct Case {
    const char* what;
    bool followVelocity;
    bool followTilt;
    Vector3 velocity;
    Vector3 targetEuler;
    Vector3 forward;  // the rig's, after the turn
    Vector3 up;
  };
  const float s = std::sqrt(0.5f);
  const std::vector<Case> cases = {
      {"nose", false, true, {20, 0, 0}, {0, 90, 0}, {1, 0, 0}, {0, 1, 0}},
      {"nose pitched down", false, true, {}, {45, 0, 0}, {0, -s, s}, {0, s, s}},
      {"heading only", false, false, {}, {45, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {"straight up without tilt keeps its own",
       false,
       false,
       {},
       {-90, 0, 0},
       {0, 0, 1},
       {0, 1, 0}},
      {"travel", true, true, {20, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
      {"travel too slow: nose", true, true, {3, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {"roll", false, true, {}, {0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng::Scene local;
    eng::HeadlessHost localHost{local, {.dt = kDt, .paced = false}};
    eng::PhysicsWorld::Install(localHost.loop());
    eng::Ref<FollowCamRig> r = BuildCameraRig(local);
    eng::SceneObject* t = local.Create("1002");
    t->transform().SetEuler(c.targetEuler);
    auto* body = t->Add<eng::RigidBody>();
    body->SetVelocity(c.velocity);
    r->Target = t;
    r->m_FollowVelocity = c.followVelocity;
    r->m_FollowTilt = c.followTilt;
    r->m_TurnSpeed = 20;
    r->m_RollSpeed = 2;
    localHost.RunFrames(64 * 10);
    ExpectNear(r->transform().forward(), c.forward, 0.02f);
    ExpectNear(r->transform().up(), c.up, 0.02f);
  }
}

TEST_F(FollowCamRigTest, WithoutATargetNothingMoves) {
  rigPlace().SetPosition({1, 2, 3});
  rigPlace().SetEuler({0, 30, 0});
  const eng::Quaternion turned = rigPlace().rotation();
  host.RunFrames(20);
  EXPECT_EQ(rigPlace().position(), (Vector3{1, 2, 3}));
  EXPECT_EQ(rigPlace().rotation(), turned);
  EXPECT_FALSE(eng::Log::Contains(eng::LogLevel::Error, "FollowCamRig"));
}

TEST_F(FollowCamRigTest, DestroyedTargetLeavesTheRigWhereItWas) {
  auto* body = target->Add<eng::RigidBody>();
  body->SetVelocity({0, 0, 20});
  rig->Target = target;
  host.RunFrames(30);
  eng::Destroy(target);
  host.RunFrames(1);  // the destruction completes at the end of the frame
  const Vector3 where = rigPlace().position();
  const eng::Quaternion turned = rigPlace().rotation();
  host.RunFrames(20);
  EXPECT_FALSE(rig->Target);
  EXPECT_EQ(rigPlace().position(), where);
  EXPECT_EQ(rigPlace().rotation(), turned);
}

TEST_F(FollowCamRigTest, ZeroStepChangesNothing) {
  target->transform().SetPosition({0, 100, 0});
  target->transform().SetEuler({0, 45, 0});
  rig->Target = target;
  rig->FollowTarget(0);
  rig->FollowTarget(-kDt);
  EXPECT_EQ(rigPlace().position(), Vector3::Zero());
  EXPECT_EQ(rigPlace().rotation(), eng::Quaternion::Identity());
  EXPECT_EQ(rig->m_LastFlatAngle, 0);
  EXPECT_EQ(rig->m_CurrentTurnAmount, 0);
}

// The base's update timing: per fixed step with its time, or once per frame
// after the per-frame calls with the frame's time. Frames of 1/32 s hold two
// fixed steps of 1/64 s.
TEST_F(FollowCamRigTest, UpdatesPerFixedStepOrPerFrame) {
  struct Case {
    TargetFollowRig::UpdateType type;
    float share;  // of the way to the goal after one frame
  };
  const float fixedShare = 1 - (1 - kF) * (1 - kF);
  const std::vector<Case> cases = {{TargetFollowRig::UpdateType::FixedStep, fixedShare},
                                   {TargetFollowRig::UpdateType::LateFrame, 3.0f / 32}};
  host.SetFrameTime(1.0 / 32);
  target->transform().SetPosition({0, 61, 0});
  rig->Target = target;
  for (const Case& c : cases) {
    rigPlace().SetPosition(Vector3::Zero());
    rig->updateType = c.type;
    host.RunFrames(1);
    ExpectNear(rigPlace().position(), Vector3{0, 64 * c.share, 0}, 1e-4f);
  }
}

}  // namespace
}  // namespace aero::test

namespace aero::test {
namespace {

// The scene's own values for the settings replace the initial ones.
TEST(FollowCamRigTemplateTest, SceneValuesReplaceTheInitialOnes) {
  RegisterStickAndCameraTypes();
  const eng::Json description = eng::Json::parse(R"({
    "name": "AutoCamRig",
    "components": [{"type": "FollowCamRig", "m_MoveSpeed": 5, "YDistance": 4.5,
                    "m_FollowVelocity": true, "m_FollowTilt": false, "updateType": "late"}]
  })");
  std::unique_ptr<eng::SceneObject> tree = eng::Templates::Build(description, "test");
  ASSERT_NE(tree, nullptr);
  const auto* rig = tree->Get<FollowCamRig>();
  ASSERT_NE(rig, nullptr);
  EXPECT_FLOAT_EQ(rig->m_MoveSpeed, 5);
  EXPECT_FLOAT_EQ(rig->YDistance, 4.5f);
  EXPECT_TRUE(rig->m_FollowVelocity);
  EXPECT_FALSE(rig->m_FollowTilt);
  EXPECT_EQ(rig->updateType, TargetFollowRig::UpdateType::LateFrame);
  EXPECT_FLOAT_EQ(rig->m_TurnSpeed, 1);

  eng::Log::Clear();
  const eng::Json bad = eng::Json::parse(R"({
    "name": "AutoCamRig", "components": [{"type": "FollowCamRig", "updateType": "sometimes"}]
  })");
  // A bad value is logged with its field and the default is kept.
  std::unique_ptr<eng::SceneObject> kept = eng::Templates::Build(bad, "test");
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->Get<FollowCamRig>()->updateType, TargetFollowRig::UpdateType::FixedStep);
  EXPECT_TRUE(eng::Log::Contains(eng::LogLevel::Error, "FollowCamRig.updateType"));
}

}  // namespace
}  // namespace aero::test
