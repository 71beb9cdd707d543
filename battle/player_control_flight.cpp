// The flight step, the arena bounds and the switch between alive and down.
#include <vector>

#include "battle/follow_cam_rig.h"
#include "battle/hud/control_panel.h"
#include "battle/player_control.h"
#include "engine/assets/templates.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/math/quaternion.h"
#include "engine/math/scalar.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/particle_system.h"
#include "shell/root.h"

namespace aero {
namespace {

constexpr const char* kFlyBoomTemplate = "Effect/FlyBoom";
constexpr double kBoomSeconds = 3;
constexpr double kThroughEffectSeconds = 5;
// Altitude band while there is no root (its defaults).
constexpr float kDefaultMaxHigh = 600;
constexpr float kDefaultMinHigh = 280;

void SetCollidersEnabled(eng::SceneObject& aircraft, bool on) {
  for (eng::BoxCollider* collider : aircraft.GetAll<eng::BoxCollider>()) collider->SetEnabled(on);
}

// A copy of the template at `position`, destroyed after `seconds`.
void ShowForAWhile(const std::string& name, eng::Vector3 position, double seconds) {
  if (name.empty()) return;
  eng::SceneObject* copy = eng::Templates::Copy(name, position, eng::Quaternion::Identity());
  if (copy) eng::Destroy(copy, seconds);
}

}  // namespace

void PlayerControl::MoveCheck(float dt) {
  eng::RigidBody* body = Body.get();
  if (!body) return;  // logged at the start call
  eng::Transform& t = object().transform();
  const float cx = static_cast<float>(ControlDir.x);
  const float cy = static_cast<float>(ControlDir.y);
  if (ControlDir.x == 0 && ControlDir.y == 0) {
    // Stick centred: the bank eases back to level, pitch and heading stay.
    const eng::Quaternion current = t.rotation();
    const eng::Vector3 e = current.ToEulerXY();
    const eng::Quaternion level = eng::Quaternion::Euler(e.x, e.y, 0);
    t.SetRotation(eng::Quaternion::Nlerp(current, level, eng::math::ClampUnit(0.5f * dt)));
  } else {
    // Stick up raises the nose; stick right turns right and lowers the right
    // wing at half the yaw rate. The turn is in the aircraft's own axes and
    // adds onto the turns of earlier frames that wait for the same physics
    // step, so the rates hold at any frame rate.
    const eng::Quaternion turn = eng::Quaternion::Euler(-cy * PitchSpeed * dt, cx * TurnSpeed * dt,
                                                        -cx * TurnSpeed * 0.5f * dt);
    body->TurnBy(turn);
  }
  body->SetVelocity(t.forward() * MoveSpeed);
}

void PlayerControl::BorderCheck() {
  eng::Transform& t = object().transform();
  bool wrapped = false;
  eng::Vector3 crossing;
  auto wrap = [&](eng::Vector3 at, eng::Vector3 to) {
    crossing = at;
    t.SetPosition(to);
    wrapped = true;
    if (eng::RigidBody* body = Body.get()) body->ClearMoveRotation();  // a snap
  };
  eng::Vector3 p = t.position();
  if (p.z > kArenaEdge) wrap({p.x, p.y, kArenaEdge}, {p.x, p.y, -kArenaEdge});
  p = t.position();
  if (p.z < -kArenaEdge) wrap({p.x, p.y, -kArenaEdge}, {p.x, p.y, kArenaEdge});
  p = t.position();
  if (p.x > kArenaEdge) wrap({kArenaEdge, p.y, p.z}, {-kArenaEdge, p.y, p.z});
  p = t.position();
  if (p.x < -kArenaEdge) wrap({-kArenaEdge, p.y, p.z}, {kArenaEdge, p.y, p.z});

  const Root* root = Root::instance.get();
  const float minHigh = root ? static_cast<float>(root->MinHigh) : kDefaultMinHigh;
  const float maxHigh = root ? static_cast<float>(root->MaxHigh) : kDefaultMaxHigh;
  p = t.position();
  bool clamped = false;
  if (p.y < minHigh) {
    t.SetPosition({p.x, minHigh, p.z});
    clamped = true;
  } else if (p.y > maxHigh) {
    t.SetPosition({p.x, maxHigh, p.z});
    clamped = true;
  }

  if (IsMySelf()) {
    if (FollowCamRig* rig = CamRig.get()) {
      rig->CTDistance = clamped ? 1.0f : 0.0f;
      rig->m_TurnSpeed = clamped ? 20.0f : 1.0f;
    }
  }
  if (wrapped) ShowThroughEffect(crossing);
}

void PlayerControl::ShowThroughEffect(eng::Vector3 crossing) {
  eng::SceneObject* effect = ThroughEffectTran.get();
  if (!effect) return;
  eng::SceneObject* copy =
      eng::Scene::Current().Copy(*effect, crossing, eng::Quaternion::Identity());
  if (copy) {
    if (auto* particles = copy->Get<eng::ParticleSystem>()) particles->Play();
    eng::Destroy(copy, kThroughEffectSeconds);
  }
  if (auto* particles = effect->Get<eng::ParticleSystem>()) particles->Play();
}

void PlayerControl::StartMove(bool on) {
  IsMove = on;
  if (eng::RigidBody* body = Body.get()) body->ClearMoveRotation();  // a snap
  eng::SceneObject& self = object();
  eng::SceneObject* graph = self.Find("Graph");
  if (!graph) eng::Log::Error("aircraft " + self.name() + " has no child \"Graph\"");
  if (on) {
    Hp = MaxHp;
    if (IsMySelf()) {
      if (ControlPanel* hud = ControlPanel::instance.get()) hud->UpdateHp(Hp, MaxHp);
    }
    if (graph) graph->SetOwnActive(true);
    SetCollidersEnabled(self, true);
    return;
  }
  // An aircraft already down (its own collision, then the server's echo of
  // the same death) does not go down again: one explosion per death.
  if (graph && !graph->ownActive()) {
    IsMove = false;
    return;
  }
  if (eng::RigidBody* body = Body.get()) body->SetVelocity({0, 0, 0});
  ControlDir = {};
  IsShoot = false;
  IsAddSpeed = false;
  if (graph) graph->SetOwnActive(false);
  SetCollidersEnabled(self, false);
  ShowForAWhile(kFlyBoomTemplate, self.transform().position(), kBoomSeconds);
  if (!ExploreTemplate.empty()) {
    // A child of the aircraft, placed by the template's own local position.
    if (eng::SceneObject* boom = eng::Templates::Copy(ExploreTemplate, &self)) {
      eng::Destroy(boom, kBoomSeconds);
    }
  }
}

}  // namespace aero
