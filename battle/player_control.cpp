/*
 * Sets an aircraft up and drives it each frame. InitParameter stores the fight's values and paints
 * the model; OnStart finds the body, the effect children and, for the own aircraft, the camera
 * rig, then starts the gun and boost routines. OnFrame waits for IsMove, lets the own aircraft
 * read and report its controls, and then moves and bounds the aircraft, whoever owns it. Ownership
 * is worked out from the object's name at each call, so the name has to be in place before
 * OnStart.
 */
#include "battle/player_control.h"

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include "battle/follow_cam_rig.h"
#include "engine/assets/templates.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "net/player_data.h"

namespace aero {
namespace {

constexpr const char* kGraph = "Graph";
constexpr const char* kPlaneModel = "Graph/Model/planemodel";
constexpr const char* kSkinPrefix = "color/Mat_";
constexpr const char* kCamRigObject = "AutoCamRig";

// The child at `path`, logged when the template lacks it.
eng::SceneObject* Child(const eng::SceneObject& aircraft, const char* path) {
  eng::SceneObject* child = aircraft.Find(path);
  if (!child) eng::Log::Error("aircraft " + aircraft.name() + " has no child \"" + path + "\"");
  return child;
}

// The template name when it exists, else empty (logged).
std::string TemplateIfPresent(const char* name) {
  // A missing template leaves an empty name behind, so set-up carries on and the error is logged
  // here once.
  if (eng::Templates::Exists(name)) return name;
  eng::Log::Error(std::string("missing template \"") + name + "\"");
  return {};
}

}  // namespace

void PlayerControl::InitParameter(float posSyncInterval, float rebirthInterval, float moveSpeed,
                                  float turnSpeed, float pitchSpeed, int skinNum, int radarLength,
                                  int lockMinDistance, int lockMaxDistance, int maxHp,
                                  int rocket1Count, int rocket2Count, int hotCheatCount,
                                  float rocket1Interval, float rocket2Interval,
                                  float hotCheatInterval, float addSpeedEnergy,
                                  float addSpeedEnergyRecover) {
  PosSyncInterval = posSyncInterval;
  RebirthInterval = rebirthInterval;
  MoveSpeed = moveSpeed;
  TurnSpeed = turnSpeed;
  PitchSpeed = pitchSpeed;
  // AddSpeedStep overwrites the three current rates on every step from the Base or AddSpeed set,
  // so a lasting change of speed has to go into those sets. With moveSpeed 20 and turnSpeed 10,
  // boosting gives 60 and 20.
  BaseMoveSpeed = MoveSpeed;
  BaseTurnSpeed = TurnSpeed;
  BasePitchSpeed = PitchSpeed;
  AddSpeedMoveSpeed = 3 * MoveSpeed;
  AddSpeedTurnSpeed = 2 * TurnSpeed;
  AddSpeedPitchSpeed = 2 * PitchSpeed;
  RadarLength = radarLength;
  LockMinDistance = lockMinDistance;
  LockMaxDistance = lockMaxDistance;
  MaxHp = maxHp;
  Hp = maxHp;
  Rocket1Count = rocket1Count;
  Rocket2Count = rocket2Count;
  HotCheatCount = hotCheatCount;
  Rocket1Interval = rocket1Interval;
  Rocket2Interval = rocket2Interval;
  HotCheatInterval = hotCheatInterval;
  AddSpeedEnergy = addSpeedEnergy;
  // The starting energy is also the ceiling for regaining and the base of the exhaustion
  // threshold.
  MaxAddSpeedEnergy = addSpeedEnergy;
  AddSpeedEnergyRecover = addSpeedEnergyRecover;

  // Paint 0 keeps the template's own material.
  if (skinNum == 0) return;
  // Paint 3 loads "color/Mat_3". All the flight values are stored by now, so the early returns
  // below cost only the paint.
  const std::string path = kSkinPrefix + std::to_string(skinNum);
  std::optional<eng::Material> skin = eng::Material::Load(path);
  if (!skin) return;  // logged by the loader; the template's material stays
  eng::SceneObject* model = Child(object(), kPlaneModel);
  auto* renderer = model ? model->Get<eng::MeshRenderer>() : nullptr;
  if (!renderer) {
    eng::Log::Error("aircraft " + object().name() + ": no renderer for the paint " + path);
    return;
  }
  renderer->SetMaterial(*skin);
}

bool PlayerControl::IsMySelf() const {
  // OnStart and OnFrame both branch on this; a detached component has no object to name it and
  // counts as not the own aircraft.
  if (!attached()) return false;
  // The name against the id's decimal text, written where it is needed: this
  // runs several times a frame for every aircraft.
  char digits[16];
  // std::to_chars writes no terminating zero, so the length comes from the returned end pointer. A
  // 32-bit id takes at most 11 characters, sign included.
  const std::to_chars_result written =
      std::to_chars(digits, digits + sizeof digits, PlayerData::Instance().GetUserId());
  return object().name() ==
         std::string_view(digits, static_cast<std::size_t>(written.ptr - digits));
}

bool PlayerControl::alive() const {
  // A missing "Graph" counts as down, and so does an active one under an inactive parent.
  const eng::SceneObject* graph = object().Find(kGraph);
  return graph && graph->activeInTree();
}

bool PlayerControl::alone() const {
  return PlayerData::Instance().GetAloneInRoom() != 0;
}

void PlayerControl::OnStart() {
  eng::SceneObject& self = object();
  if (eng::SceneObject* third = Child(self, "ThirdCamera")) {
    ThirdCamera = third->Get<eng::Camera>();
    // The camera reference is kept although its object is switched off.
    third->SetOwnActive(false);
  }
  if (IsMySelf()) {
    eng::SceneObject* rigObject = eng::Scene::Current().Find(kCamRigObject);
    FollowCamRig* rig = rigObject ? rigObject->Get<FollowCamRig>() : nullptr;
    if (rig) {
      CamRig = rig;
      // The rig is also placed on the aircraft at once, so it does not start from wherever the
      // scene left it.
      rig->Target = &self;
      rigObject->transform().SetPosition(self.transform().position());
      rigObject->transform().SetRotation(self.transform().rotation());
    } else {
      eng::Log::Error("no follow camera rig on \"AutoCamRig\"");
    }
  }
  Body = self.Get<eng::RigidBody>();
  if (!Body) eng::Log::Error("aircraft " + self.name() + " has no rigid body");

  GunTransform = Child(self, "Graph/Effect/Gun_Transform");
  RocketTransform = Child(self, "Graph/Effect/Rocket_Transform");
  HotCheatTransform = Child(self, "Graph/Effect/HotCheat_Transform");
  AddSpeedEffectTran = Child(self, "Graph/Effect/AddSpeedEffectTran");
  ThroughEffectTran = Child(self, "Graph/Effect/ThroughEffectTran");
  // On other aircraft this object stays off; SetBoostLook plays its particles for the own aircraft
  // only.
  if (AddSpeedEffectTran && !IsMySelf()) AddSpeedEffectTran->SetOwnActive(false);

  // A missing child gives an empty reference, not a failed look-up.
  auto audioOn = [](const eng::Ref<eng::SceneObject>& o) {
    return eng::Ref<eng::AudioSource>(o ? o->Get<eng::AudioSource>() : nullptr);
  };
  GunAudio = audioOn(GunTransform);
  RocketAudio = audioOn(RocketTransform);
  HotCheatAudio = audioOn(HotCheatTransform);

  BulletImpactTemplate = TemplateIfPresent("Effect/Bullet_Impact");
  BulletProjectileTemplate = TemplateIfPresent("Effect/Bullet_Projectile");
  ExploreTemplate = TemplateIfPresent("Effect/Explore");
  RocketTemplate = TemplateIfPresent("Effect/Rocket");
  LockErrorClip = "Music/Other/LockError";
  GetPropClip = "Music/Other/GetProp";

  // Started last, because the boost routine uses AddSpeedEffectTran, found above.
  StartRoutine(ShootIE());
  StartRoutine(AddSpeedIE());
}

void PlayerControl::OnFrame() {
  // This gate does not cover the boost routine, which goes on regaining or draining energy while
  // IsMove is false.
  if (!IsMove) return;
  if (IsMySelf()) {
    ControlCheck();
    PosSyncCheck();
    PanelInfoCheck();
  }
  MoveCheck(static_cast<float>(eng::Time::FrameTime()));
  // Runs after the flight step and closes the frame's work.
  BorderCheck();
}

}  // namespace aero
