// The demo flyer: per-frame speed-up along its forward axis through its rigid
// body, and its 15 s life counted from its start call.
#include "shell/effects/demo_animation.h"

#include "engine/assets/templates.h"
#include "engine/math/quaternion.h"
#include "tests/shell/effects/effects_world.h"

namespace aero::test {
namespace {

class DemoAnimationTest : public EffectsWorld {
 protected:
  // A flyer heading along +x.
  eng::SceneObject* Flyer(bool withBody = true) {
    eng::SceneObject* o = scene.Create("Flyer");
    o->transform().SetEuler({0, 90, 0});
    if (withBody) o->Add<eng::RigidBody>();
    o->Add<DemoAnimation>();
    return o;
  }
};

TEST_F(DemoAnimationTest, SpeedsUpEveryFrameAlongItsNose) {
  eng::SceneObject* flyer = Flyer();
  auto* body = flyer->Get<eng::RigidBody>();
  host.RunFrames(1);
  EXPECT_EQ(flyer->Get<DemoAnimation>()->body.get(), body);
  EXPECT_NEAR(body->velocity().x, 10.05f, 1e-4) << "10.05 units/s in its first frame";
  EXPECT_NEAR(body->velocity().y, 0, 1e-4);
  EXPECT_NEAR(body->velocity().z, 0, 1e-4);
  EXPECT_NEAR(flyer->transform().position().x, 0, 1e-5) << "the body moves from the next step";
  host.RunFrames(1);
  EXPECT_NEAR(flyer->transform().position().x, 10.05f / 64, 1e-4);
  EXPECT_NEAR(body->velocity().x, 10.10f, 1e-4);
  // 0.05 a frame: at 64 frames a second, 3.2 units/s more each second.
  host.RunFrames(62);
  EXPECT_NEAR(body->velocity().Length(), 13.2f, 1e-3);
}

TEST_F(DemoAnimationTest, GoneFifteenSecondsAfterItsStart) {
  eng::Ref<eng::SceneObject> flyer = Flyer();
  host.RunFrames(1);  // the start call, at 1/64 s
  host.RunFrames(959);
  ASSERT_TRUE(flyer) << "still flying at 15 s";
  host.RunFrames(1);
  EXPECT_FALSE(flyer) << "removed at the first frame 15 s after its start";
}

TEST_F(DemoAnimationTest, WithoutARigidBodyItIsLoggedAndStillRemoved) {
  eng::Ref<eng::SceneObject> flyer = Flyer(/*withBody=*/false);
  host.RunFrames(2);
  EXPECT_TRUE(eng::Log::Contains(eng::LogLevel::Error, "DemoAnimation on Flyer: no rigid body"));
  EXPECT_NEAR(flyer->Get<DemoAnimation>()->speed, 10.1f, 1e-4);
  host.RunFrames(959);
  EXPECT_FALSE(flyer);
}

TEST_F(DemoAnimationTest, TemplateSetsTheStartSpeed) {
  const eng::Json description = eng::Json::parse(R"({"name": "Fast", "components": [
      {"type": "RigidBody"}, {"type": "DemoAnimation", "speed": 40}]})");
  std::unique_ptr<eng::SceneObject> built = eng::Templates::Build(description, "test");
  ASSERT_TRUE(built);
  EXPECT_EQ(built->Get<DemoAnimation>()->speed, 40);
}

}  // namespace
}  // namespace aero::test
