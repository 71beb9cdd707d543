// The own aircraft with the real battle HUD opened through the panel manager:
// it steers by the HUD's own stick and feeds the hit-point and energy
// readouts.
#include <gtest/gtest.h>

#include "battle/battle_types.h"
#include "battle/build_aircraft.h"
#include "battle/player_control.h"
#include "battle/stick_types.h"
#include "battle/virtual_control.h"
#include "engine/audio/audio_components.h"
#include "engine/core/time.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render_components.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "net/player_data.h"
#include "tests/battle/hud_world.h"
#include "tests/support/fighter_record.h"

namespace aero::test {
namespace {

// Flies the own aircraft together with the opened HUD and checks the two directions between them:
// the stick's handle sets the control vector, and hit points, energy and cool-downs come back as
// texts and fill shares. SetUp registers the component types, makes the record's id the user's own
// and opens the HUD before it builds the aircraft. The player counts as alone in the room, so
// nothing is sent and no server is needed. Tests change the shared record and apply it again with
// InitFromRecord.
class OwnAircraftHudTest : public HudWorld {
 protected:
  static constexpr int kOwnId = 77;

  void SetUp() override {
    HudWorld::SetUp();
    eng::RegisterRenderComponents();
    eng::RegisterPhysicsComponents();
    eng::RegisterAudioComponents();
    RegisterStickAndCameraTypes();
    RegisterBattleTypes();
    // PlayerData is one instance shared by all tests, so it is cleared before use here and again
    // in TearDown.
    PlayerData::Instance().ResetForTest();
    PlayerData::Instance().SetUserId(kOwnId);
    PlayerData::Instance().SetAloneInRoom(1);
    OpenHud();
    eng::PhysicsWorld::Install(host().loop());
    record.maxHp = 120;
    own = BuildAircraft("Player", 5, 15, record);
    ASSERT_TRUE(own);
  }
  void TearDown() override {
    PlayerData::Instance().ResetForTest();
    HudWorld::TearDown();
  }

  proto::FighterRecord record = Fighter(kOwnId, {0, 400, 0});
  eng::Ref<PlayerControl> own;
};

TEST_F(OwnAircraftHudTest, TheHudsOwnStickSteersTheOwnAircraft) {
  own->StartMove(true);
  host().RunFrames(2);
  ASSERT_TRUE(hud()->virtualControl);
  eng::UiRect* handle = hud()->virtualControl->handle.get();
  ASSERT_TRUE(handle);
  handle->transform().SetLocalPosition({-12, 30, 0});
  host().RunFrames(1);
  // Only the signs of the handle's offset count, so (-12, 30) becomes (-1, 1).
  EXPECT_EQ(own->ControlDir, (ControlVector{-1, 1}));
  hud()->virtualControl->OnUp();
  host().RunFrames(1);
  EXPECT_EQ(own->ControlDir, ControlVector{});
}

TEST_F(OwnAircraftHudTest, HitPointsAndBoostEnergyReachTheReadouts) {
  // 5 of 120 would read about 4 %. StartMove(true) refills the hit points and writes the text at
  // once, without a frame.
  own->Hp = 5;
  own->StartMove(true);
  ASSERT_TRUE(hud()->damageCountText);
  EXPECT_EQ(hud()->damageCountText->text(), "生命 - 100%");
  host().RunFrames(2);
  EXPECT_EQ(hud()->energyCountText->text(), "能量 - 100%");
  // A held boost runs the bar down to 0 in 15 s of steps.
  own->SetSpeedAdd(true);
  host().RunFrames(64 * 15);
  EXPECT_EQ(hud()->energyHandle->fillFraction(), 0.0f);
  EXPECT_EQ(hud()->energyCountText->text(), "能量 - 0%");
  own->SetSpeedAdd(false);
  host().RunFrames(64 * 3);
  EXPECT_EQ(hud()->energyCountText->text(), "能量 - 10%");
}

TEST_F(OwnAircraftHudTest, CoolDownSharesFallFromOneToZeroAndAZeroCoolDownIsReady) {
  // Rocket 1 with no cool-down at all: ready, never a division by zero.
  record.rocket1Interval = 0;
  InitFromRecord(*own, 5, 15, record);
  own->StartMove(true);
  host().RunFrames(64);
  const double now = eng::Time::Now() + 1.0 / 64;  // the next frame's time
  own->LastRocket1Time = static_cast<float>(now);
  // The share is what is left of the cool-down: 1 - 1 / 4 = 0.75. For the flare, 100 s would give
  // a value far below zero, so the share has to stop at 0.
  own->LastRocket2Time = static_cast<float>(now - 1);     // 1 s of 4 gone
  own->LastHotCheatTime = static_cast<float>(now - 100);  // long ready
  host().RunFrames(1);
  auto cd = [&](const eng::Ref<eng::UiButton>& button) {
    eng::SceneObject* img = button ? button->object().Find("CDImg") : nullptr;
    eng::UiImage* image = img ? img->Get<eng::UiImage>() : nullptr;
    // A missing button or image gives -1, so that it fails the checks and is not taken for a ready
    // weapon's 0.
    return image ? image->fillFraction() : -1.0f;
  };
  EXPECT_EQ(cd(hud()->rocketBtn1), 0.0f);
  EXPECT_EQ(cd(hud()->rocketBtn2), 0.75f);
  EXPECT_EQ(cd(hud()->rocketBtn3), 0.0f);
}

TEST_F(OwnAircraftHudTest, ABoostWithNoEnergyAtAllReadsEmptyNotNaN) {
  // With a maximum of 0 the share would be 0 / 0, so this case needs its own answer: exhausted and
  // empty.
  record.addSpeedEnergy = 0;
  InitFromRecord(*own, 5, 15, record);
  own->StartMove(true);
  host().RunFrames(2);
  own->SetSpeedAdd(true);
  host().RunFrames(1);
  EXPECT_TRUE(own->isExhausted);
  EXPECT_EQ(hud()->energyHandle->fillFraction(), 0.0f);
  EXPECT_EQ(hud()->energyCountText->text(), "能量 - 0%");
}

}  // namespace
}  // namespace aero::test
