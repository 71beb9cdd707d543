#pragma once
// The real battle HUD over a small fight on a headless host: aircraft cloned
// from the "Player" template (not moving unless started), the follow camera
// rig, the HUD opened through the panel manager after the aircraft exist (so
// its InitFightUI finds them), and the radar on the own aircraft. The own
// aircraft sits at (0, 400, 0) facing +z; with `LockCameraAtNose` the HUD draws
// through the aircraft-fixed camera moved onto the aircraft's origin, so
// view geometry in the tests is exact. The fight counts as alone: nothing is
// sent.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "battle/battle_types.h"
#include "battle/build_aircraft.h"
#include "battle/player_control.h"
#include "battle/radio.h"
#include "battle/stick_types.h"
#include "engine/assets/templates.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/render_components.h"
#include "net/player_data.h"
#include "shell/root.h"
#include "tests/battle/hud_world.h"
#include "tests/support/fighter_record.h"

namespace aero::test {

// The own aircraft's height in these fights.
constexpr float kOwnHeight = 400;

// A position relative to the own aircraft at (0, kOwnHeight, 0).
inline eng::Vector3 Ahead(float x, float y, float z) {
  return {x, kOwnHeight + y, z};
}

class HudFight : public HudWorld {
 protected:
  static constexpr int kOwnId = 77;
  static constexpr int kRadarRange = 500;
  static constexpr int kLockMin = 20;
  static constexpr int kLockMax = 300;

  void SetUp() override {
    HudWorld::SetUp();
    PrepareFightAssets(SourceDir());
    PlayerData::Instance().ResetForTest();
    PlayerData::Instance().SetUserId(kOwnId);
    PlayerData::Instance().SetAloneInRoom(1);
  }
  void TearDown() override {
    Radio::instance = nullptr;
    PlayerData::Instance().ResetForTest();
    HudWorld::TearDown();
  }

  // Opens the HUD over the own aircraft and the aircraft `others` as
  // (user id, team, position) records, in that creation order; the own
  // aircraft is on team 1. With `radar` the own aircraft gets its radar.
  struct Plane {
    int id;
    int team;
    eng::Vector3 position;
  };
  void OpenFight(const std::vector<Plane>& others, bool radar = true) {
    Build();
    made.root->object().Add<eng::AudioSource>()->SetLoop(true);
    host().RunFrames(1);
    eng::PhysicsWorld::Install(host().loop());
    BuildCameraRig(scene());
    own = AddPlane({kOwnId, 1, {0, kOwnHeight, 0}});
    for (const Plane& p : others) AddPlane(p);
    panels().OpenPanel<ControlPanel>("", {600, 0});
    host().RunFrames(1);
    ASSERT_NE(hud(), nullptr);
    if (radar) {
      eng::Ref<Radio> added = own->object().Add<Radio>();
      host().RunFrames(1);
      ASSERT_EQ(Radio::instance.get(), added.get());
      ASSERT_EQ(added->RadioLength, kRadarRange);
    }
  }

  PlayerControl* AddPlane(const Plane& p) {
    proto::FighterRecord record = Fighter(p.id, p.position);
    record.teamNum = p.team;
    record.radarLength = kRadarRange;
    record.lockMinDistance = kLockMin;
    record.lockMaxDistance = kLockMax;
    PlayerControl* pc = BuildAircraft("Player", 5, 15, record);
    EXPECT_NE(pc, nullptr) << "the Player template did not load";
    if (!pc) return nullptr;
    planes.emplace_back(pc);
    return pc;
  }

  // The HUD draws through the aircraft-fixed camera, put on the aircraft's
  // origin, looking along its nose, with the vertical field of view `fov`.
  void LockCameraAtNose(float fov = 60) {
    made.root->isLockCamera = true;
    ASSERT_TRUE(own->ThirdCamera);
    own->ThirdCamera->transform().SetLocalPosition({0, 0, 0});
    own->ThirdCamera->transform().SetLocalRotation(eng::Quaternion::Identity());
    own->ThirdCamera->fieldOfView = fov;
  }

  eng::SceneObject* PlaneObject(int id) { return scene().Find(std::to_string(id)); }

  // The markers drawn this frame (active children of "FightUI"), by the
  // aircraft name text they show.
  std::vector<eng::SceneObject*> Markers() {
    std::vector<eng::SceneObject*> found;
    eng::SceneObject* layer = Node("FightUI");
    if (!layer) return found;
    for (std::size_t i = 0; i < layer->childCount(); ++i) {
      if (layer->child(i)->ownActive()) found.push_back(layer->child(i));
    }
    return found;
  }
  eng::SceneObject* MarkerOf(int id) {
    for (eng::SceneObject* marker : Markers()) {
      eng::SceneObject* name = marker->Find("PlayerNameText");
      eng::UiText* text = name ? name->Get<eng::UiText>() : nullptr;
      if (text && text->text() == "P" + std::to_string(id)) return marker;
    }
    return nullptr;
  }
  int LockId() { return hud()->LockObj ? std::stoi(hud()->LockObj->name()) : 0; }
  int AimId() { return hud()->ShootTarget ? std::stoi(hud()->ShootTarget->name()) : 0; }

  eng::Ref<PlayerControl> own;
  std::vector<eng::Ref<PlayerControl>> planes;
};

}  // namespace aero::test
