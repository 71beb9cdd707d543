// The battle HUD's gun, boost and camera controls and the gun energy,
// driven by pointer input on the real HUD over the own aircraft.
#include <gtest/gtest.h>

#include <cmath>
#include "battle/hud/control_panel.h"

#include <chrono>
#include <thread>

#include "engine/core/input.h"
#include "engine/math/scalar.h"
#include "engine/platform/prefs.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "net/catalogue/battle_sync_msgs.h"
#include "net/catalogue/msg_codec.h"
#include "net/net_center.h"
#include "tests/battle/hud_fight.h"
#include "tests/support/test_server.h"

namespace aero::test {
namespace {

class ControlsTest : public HudFight {
 protected:
  void SetUp() override {
    HudFight::SetUp();
    OpenFight({{201, 2, Ahead(0, 0, 200)}});
  }
  void Press(const char* path, bool down) {
    eng::SceneObject* node = Node(path);
    ASSERT_NE(node, nullptr) << path;
    eng::Input::Queue(
        {.kind = down ? eng::InputEvent::Kind::MouseDown : eng::InputEvent::Kind::MouseUp,
         .button = 0,
         .position = eng::RectOf(*node)->screenCenter()});
  }
  float GunUsedShare() { return Fill("FlyState/GunBtn/CDImg"); }
};

TEST_F(ControlsTest, TheGunSwitchesOffAlwaysAndOnOnlyWithEnoughEnergy) {
  const struct {
    float energy;
    bool firing, after;
  } cases[] = {
      {0.5f, false, false},  // too little energy to start
      {0.5f, true, false},   // switching off needs none
      {1.25f, false, true}, {15, false, true}, {15, true, false},
  };
  for (const auto& c : cases) {
    own->SetIsShoot(c.firing);
    hud()->gunEnergy = c.energy;
    Click(Node("FlyState/GunBtn"));
    EXPECT_EQ(own->GetIsShoot(), c.after) << c.energy << (c.firing ? " firing" : " off");
  }
}

TEST_F(ControlsTest, GunEnergyRunsDryAfterFifteenSecondsOfFireAndRefillsAtOnePerSecond) {
  ASSERT_EQ(hud()->gunEnergy, 15);
  own->SetIsShoot(true);
  int frames = 0;
  while (own->GetIsShoot() && frames < 64 * 20) {
    host().RunFrames(1);
    ++frames;
  }
  EXPECT_EQ(frames, 64 * 15) << "the gun switches itself off after 15 s of firing steps";
  EXPECT_EQ(hud()->gunEnergy, 0);
  EXPECT_EQ(GunUsedShare(), 1);
  // Empty, a click cannot switch it on; a second of refill can.
  Click(Node("FlyState/GunBtn"));
  EXPECT_FALSE(own->GetIsShoot());
  host().RunFrames(63);
  EXPECT_EQ(hud()->gunEnergy, 1);
  EXPECT_FLOAT_EQ(GunUsedShare(), 1 - 1.0f / 15);
  // Refill stops at the maximum.
  host().RunFrames(64 * 16);
  EXPECT_EQ(hud()->gunEnergy, 15);
  EXPECT_EQ(GunUsedShare(), 0);
  // A last step that would take it below 0 leaves exactly 0.
  hud()->gunEnergy = 0.01f;
  own->SetIsShoot(true);
  host().RunFrames(1);
  EXPECT_FALSE(own->GetIsShoot());
  EXPECT_EQ(hud()->gunEnergy, 0);
}

TEST_F(ControlsTest, WithoutTheOwnAircraftTheControlsAndGunEnergyDoNothing) {
  own->SetIsShoot(true);
  hud()->gunEnergy = 7;
  hud()->myControl = nullptr;
  hud()->myPlane = nullptr;
  host().RunFrames(8);
  EXPECT_EQ(hud()->gunEnergy, 7) << "no own aircraft: the energy routine changes nothing";
  for (const char* button :
       {"FlyState/GunBtn", "FlyState/RocketBtn1", "FlyState/RocketBtn2", "FlyState/RocketBtn3"}) {
    Click(Node(button));
  }
  hud()->OnAddSpeedDown();
  EXPECT_TRUE(own->GetIsShoot());
  EXPECT_FALSE(own->IsAddSpeed);
  EXPECT_EQ(own->Rocket1Count, 4);
  EXPECT_EQ(own->HotCheatCount, 3);
}

TEST_F(ControlsTest, TheBoostWorksWhileTheButtonIsHeldAndATapChangesNothing) {
  // A tap shorter than the hold threshold (0.1 s) runs only the release.
  Press("FlyState/AddSpeedBtn", true);
  host().RunFrames(2);
  Press("FlyState/AddSpeedBtn", false);
  host().RunFrames(1);
  EXPECT_FALSE(own->IsAddSpeed);
  // A hold turns it on once held long enough, and every release turns it off.
  Press("FlyState/AddSpeedBtn", true);
  host().RunFrames(16);
  EXPECT_TRUE(own->IsAddSpeed);
  Press("FlyState/AddSpeedBtn", false);
  host().RunFrames(1);
  EXPECT_FALSE(own->IsAddSpeed);
}

TEST_F(ControlsTest, TheCameraButtonTogglesTheSavedModeAndTheCameraSwitchesFollow) {
  eng::Camera* fixed = own->ThirdCamera.get();
  eng::Camera* follow = hud()->freeCamera.get();
  ASSERT_TRUE(fixed && follow);
  ASSERT_FALSE(made.root->isLockCamera);
  EXPECT_EQ(hud()->GetCamera(), follow);
  EXPECT_FALSE(fixed->object().ownActive());

  Click(Node("CameraBtn"));
  EXPECT_TRUE(made.root->isLockCamera);
  EXPECT_EQ(eng::Prefs::ReadInt("LockCamera", -1), 1);
  // The frame of the click already drew through the new mode's camera.
  EXPECT_TRUE(fixed->object().ownActive());
  EXPECT_FALSE(follow->object().ownActive());
  EXPECT_EQ(hud()->GetCamera(), fixed);

  Click(Node("CameraBtn"));
  EXPECT_FALSE(made.root->isLockCamera);
  EXPECT_EQ(eng::Prefs::ReadInt("LockCamera", -1), 0);
  EXPECT_EQ(hud()->GetCamera(), follow);
  EXPECT_TRUE(follow->object().ownActive());
  EXPECT_FALSE(fixed->object().ownActive());
}

TEST_F(ControlsTest, AMissingCameraForTheModeGivesNoneAndLeavesTheOtherAsItIs) {
  eng::Camera* follow = hud()->freeCamera.get();
  host().RunFrames(1);
  ASSERT_TRUE(follow->object().ownActive());
  // The locked mode without an own aircraft, so without its fixed camera.
  made.root->isLockCamera = true;
  hud()->myControl = nullptr;
  EXPECT_EQ(hud()->GetCamera(), nullptr);
  EXPECT_TRUE(follow->object().ownActive()) << "the follow camera keeps its state";
  // The follow mode without the follow camera.
  made.root->isLockCamera = false;
  hud()->myControl = own.get();
  own->ThirdCamera->object().SetOwnActive(true);
  hud()->freeCamera = nullptr;
  EXPECT_EQ(hud()->GetCamera(), nullptr);
  EXPECT_TRUE(own->ThirdCamera->object().ownActive());
}

}  // namespace
}  // namespace aero::test

namespace aero::test {
namespace {

TEST_F(ControlsTest, AMarkerOverAButtonDoesNotSwallowItsClick) {
  LockCameraAtNose();
  // Put the enemy where the nose camera shows it on the gun button's centre.
  eng::Camera* camera = own->ThirdCamera.get();
  const eng::Vector2 button = eng::RectOf(*Node("FlyState/GunBtn"))->screenCenter();
  const float f = 1 / std::tan(camera->fieldOfView * 0.5f * eng::math::kDegToRad);
  const float ndcX = 2 * button.x / static_cast<float>(camera->pixelWidth()) - 1;
  const float ndcY = 2 * button.y / static_cast<float>(camera->pixelHeight()) - 1;
  // Near enough for the lock mark, then too far for a lock: the plain mark.
  for (const float depth : {150.0f, 350.0f}) {
    own->SetIsShoot(false);
    scene().Find("201")->transform().SetPosition(
        Ahead(ndcX * camera->aspect() * depth / f, ndcY * depth / f, depth));
    host().RunFrames(1);
    eng::SceneObject* marker = MarkerOf(201);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(LockId() == 201, depth == 150.0f);
    const eng::Vector3 at = marker->transform().position();
    ASSERT_NEAR(at.x, button.x, 0.5);
    ASSERT_NEAR(at.y, button.y, 0.5);
    Click(Node("FlyState/GunBtn"));
    EXPECT_TRUE(own->GetIsShoot()) << depth;
  }
}

}  // namespace
}  // namespace aero::test

namespace aero::test {
namespace {

// The buttons reach the aircraft's real weapons: alone, rockets and flares
// launch at once and the counts go down; without a lock a rocket button only
// shows its tip.
TEST_F(ControlsTest, RocketAndFlareButtonsLaunchThroughTheOwnAircraftsChecks) {
  LockCameraAtNose();
  host().RunFrames(64 * 9);  // past every cool-down since the fight began
  ASSERT_EQ(LockId(), 201);
  Click(Node("FlyState/RocketBtn1"));
  EXPECT_EQ(own->Rocket1Count, 3);
  EXPECT_EQ(Text("FlyState/RocketBtn1/CountText"), "3");
  Click(Node("FlyState/RocketBtn2"));
  EXPECT_EQ(own->Rocket2Count, 1);
  EXPECT_EQ(scene().FindAllByTag("Rocket").size(), 2u);
  Click(Node("FlyState/RocketBtn3"));
  EXPECT_EQ(own->HotCheatCount, 2);
  EXPECT_EQ(Text("FlyState/RocketBtn3/CountText"), "热诱弹:2");

  // No lock: the check refuses with its tip and keeps the count.
  host().RunFrames(64 * 5);
  scene().Find("201")->transform().SetPosition(Ahead(0, 0, -100));
  host().RunFrames(1);
  ASSERT_EQ(LockId(), 0);
  tips.clear();
  Click(Node("FlyState/RocketBtn1"));
  EXPECT_EQ(own->Rocket1Count, 3);
  EXPECT_EQ(tips.size(), 1u);
}

// With other humans in the fight the wishes go to the server: gun, boost,
// rocket at the locked enemy, flare.
TEST_F(ControlsTest, InAFightWithOthersTheControlsReportToTheServer) {
  PlayerData::Instance().SetAloneInRoom(0);
  TestServer server;
  ASSERT_TRUE(server.Listening());
  NetCenter::client().Connect(server.ClientHost(), server.Port(), ServerKind::LogicServer);
  for (int i = 0; i < 500 && !NetCenter::client().IsConnected(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(server.WaitForConnections(1));
  host().RunFrames(2);
  while (server.NextMessage(std::chrono::milliseconds(50))) {
  }
  LockCameraAtNose();
  host().RunFrames(64 * 9);
  ASSERT_EQ(LockId(), 201);

  Click(Node("FlyState/GunBtn"));
  auto shoot = server.Expect<proto::CSShootSync>();
  ASSERT_TRUE(shoot);
  EXPECT_EQ(shoot->shootOn, 1);
  Press("FlyState/AddSpeedBtn", true);
  host().RunFrames(16);
  Press("FlyState/AddSpeedBtn", false);
  host().RunFrames(1);
  auto boostOn = server.Expect<proto::CSAddSpeedSync>();
  auto boostOff = server.Expect<proto::CSAddSpeedSync>();
  ASSERT_TRUE(boostOn && boostOff);
  EXPECT_EQ(boostOn->addSpeedOn, 1);
  EXPECT_EQ(boostOff->addSpeedOn, 0);
  Click(Node("FlyState/RocketBtn1"));
  auto rocket = server.Expect<proto::CSRocketSync>();
  ASSERT_TRUE(rocket);
  EXPECT_EQ(rocket->rocketKind, 1);
  EXPECT_EQ(rocket->targetId, 201);
  Click(Node("FlyState/RocketBtn3"));
  auto flare = server.Expect<proto::CSRocketSync>();
  ASSERT_TRUE(flare);
  EXPECT_EQ(flare->rocketKind, 3);
  EXPECT_EQ(flare->targetId, 0);

  NetCenter::client().Close();
  NetCenter::client().Poll();
}

}  // namespace
}  // namespace aero::test
