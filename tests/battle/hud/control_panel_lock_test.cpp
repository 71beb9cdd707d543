// The incoming-rocket warning over a real fight: the radar on the own
// aircraft sees a rocket homing on it, the HUD shows "LockedImg" and plays its
// alarm within half a second, and takes both away when the rocket is gone or
// the own aircraft is down. Frame times jitter between 1/144 and 1/30 s.
#include <gtest/gtest.h>

#include "battle/hud/control_panel.h"
#include "battle/rocket_control.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "tests/battle/hud_fight.h"

namespace aero::test {
namespace {

constexpr int kEnemy = 201;

class LockWarningTest : public HudFight {
 protected:
  // A rocket `distance` ahead of the own aircraft, homing on it, held still.
  RocketControl* RocketAt(float distance) {
    eng::SceneObject* o =
        eng::Templates::Copy("Effect/Rocket", Ahead(0, 0, distance), eng::Quaternion::Identity());
    EXPECT_NE(o, nullptr);
    if (!o) return nullptr;
    o->SetName(std::to_string(kEnemy));
    auto* rc = o->Add<RocketControl>();
    rc->Target = &own->object();
    return rc;
  }
  // Runs frames of jittered length until `seconds` have passed.
  void RunSeconds(double seconds) {
    static const double kSteps[] = {1.0 / 30, 1.0 / 144, 1.0 / 60, 1.0 / 90, 1.0 / 45};
    double passed = 0;
    for (int i = 0; passed < seconds; ++i) {
      const double dt = kSteps[i % 5];
      host().SetFrameTime(dt);
      host().RunFrames(1);
      passed += dt;
    }
    host().SetFrameTime(1.0 / 64);
  }
  bool Warned() { return Shown("LockedImg"); }
  bool AlarmPlaying() {
    const eng::AudioSource* alarm = Node("LockedImg")->Get<eng::AudioSource>();
    return alarm && alarm->playing();
  }
};

TEST_F(LockWarningTest, AHomingRocketWarnsWithinHalfASecondUntilItIsGone) {
  OpenFight({{kEnemy, 2, Ahead(0, 0, 250)}});
  own->StartMove(true);
  RunSeconds(0.6);
  EXPECT_FALSE(Warned()) << "no rocket, no warning";

  RocketControl* rocket = RocketAt(100);
  ASSERT_NE(rocket, nullptr);
  RunSeconds(0.55);
  EXPECT_TRUE(Warned());
  EXPECT_TRUE(AlarmPlaying());
  RunSeconds(2);
  EXPECT_TRUE(Warned()) << "the warning stays while the rocket homes";

  eng::Destroy(&rocket->object());
  RunSeconds(0.55);
  EXPECT_FALSE(Warned());
  EXPECT_FALSE(AlarmPlaying());
}

TEST_F(LockWarningTest, NoWarningWhileDownOrForARocketOnAnotherOrFarAway) {
  OpenFight({{kEnemy, 2, Ahead(0, 0, 250)}});
  own->StartMove(true);
  RocketControl* rocket = RocketAt(80);
  ASSERT_NE(rocket, nullptr);
  RunSeconds(0.55);
  ASSERT_TRUE(Warned());

  own->StartMove(false);  // down, with the rocket still close
  RunSeconds(0.55);
  EXPECT_FALSE(Warned());
  EXPECT_FALSE(AlarmPlaying());
  own->StartMove(true);
  RunSeconds(0.55);
  EXPECT_TRUE(Warned()) << "alive again and still homed on";

  // Homing on someone else, or beyond the radar's warning distance.
  rocket->Target = PlaneObject(kEnemy);
  RunSeconds(0.55);
  EXPECT_FALSE(Warned());
  rocket->Target = &own->object();
  // The own aircraft flies on; the rocket is put 320 from where it is now.
  rocket->object().transform().SetPosition(own->object().transform().position() +
                                           eng::Vector3{0, 0, 320});
  RunSeconds(0.55);
  EXPECT_FALSE(Warned());
}

}  // namespace
}  // namespace aero::test
