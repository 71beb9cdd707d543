// The computer pilot's decisions: the target pick through the chase camera,
// the gun's keep-alive, the steering with the altitude margins, and the two
// rocket scans (evasive boost, flare).
#include <optional>
#include <string>
#include <vector>

#include "battle/ai_control.h"
#include "battle/player_control.h"
#include "battle/rocket_control.h"
#include "engine/core/local_space.h"
#include "engine/core/scene.h"
#include "engine/math/scalar.h"
#include "engine/math/vector3.h"
#include "engine/platform/random.h"
#include "engine/render/camera.h"
#include "shell/root.h"

namespace aero {
namespace {

// The altitude band when no scene root is there (its defaults).
constexpr int kDefaultMaxHigh = 600;
constexpr int kDefaultMinHigh = 280;

// Alive while its child "Graph" (looked up through `graph`) is active.
bool Alive(const eng::SceneObject& plane, KeptChild& graph) {
  const eng::SceneObject* found = graph.In(plane);
  return found && found->activeInTree();
}

// Rockets homing on `self` within `maxDistance`; only type 2 when
// `onlyType2`. Stops counting at the first when `firstOnly`.
int HomingRockets(const eng::SceneObject& self, float maxDistance, bool onlyType2, bool firstOnly) {
  int count = 0;
  const eng::Vector3 at = self.transform().position();
  ForEachRocketHomingOn(self.name(),
                        [&](const eng::SceneObject& rocket, const RocketControl& control) {
                          if (firstOnly && count > 0) return;
                          if ((rocket.transform().position() - at).Length() > maxDistance) return;
                          if (onlyType2 && control.MissileType != 2) return;
                          ++count;
                        });
  return count;
}

}  // namespace

void AiControl::TargetCheck() {
  LockObj.reset();
  ShootObj.reset();
  if (!PlayerCtrl) return;
  const eng::Transform& me = object().transform();
  const eng::Vector3 at = me.position();
  const std::array<int, 3> radar = PlayerCtrl->GetRadarPare();
  const float lockMin = static_cast<float>(radar[1]);
  const float lockMax = static_cast<float>(radar[2]);
  // The aircraft finds its chase camera in its own start call, which may
  // come after this pilot's.
  if (!ViewCamera) ViewCamera = PlayerCtrl->ThirdCamera;
  const eng::Camera* camera = ViewCamera.get();
  // The pilot's own space, taken at the first enemy in range: the loop moves
  // nothing.
  std::optional<eng::LocalSpace> mine;
  eng::SceneObject* candidate = nullptr;
  float best = 0;
  // The camera's projection, taken at the first enemy that needs it: the
  // loop moves nothing.
  std::optional<eng::Camera::Projection> view;
  if (enemyGraphs_.size() < EnemyList.size())
    enemyGraphs_.resize(EnemyList.size(), KeptChild("Graph"));
  for (std::size_t i = 0; i < EnemyList.size(); ++i) {
    eng::SceneObject* enemy = EnemyList[i].get();
    if (!enemy) continue;
    const eng::Vector3 p = enemy->transform().position();
    // The cheap tests first; the child search and the projection last (none
    // changes anything).
    const float d = (p - at).Length();
    if (!(d >= lockMin && d < lockMax)) continue;
    if (!mine) mine.emplace(me);
    if (!(mine->PointToLocal(p).z > 0)) continue;
    if (!Alive(*enemy, enemyGraphs_[i])) continue;
    // Without a chase camera nothing can be seen.
    if (!camera) continue;
    if (!view) view = camera->TakeProjection();
    if (!InViewport(view->ToViewport(p))) continue;
    if (!candidate || d < best) {
      candidate = enemy;
      best = d;
    }
    if (eng::Vector3::Angle(me.forward(), p - at) <= kShootAngle) ShootObj = enemy;
  }
  LockObj = candidate;
  if (!candidate) return;
  const int targetId = eng::math::ParseDecimalName(candidate->name());
  if (targetId == 0) return;
  PlayerCtrl->AiRocketCheck(AiId, targetId, 1);
  PlayerCtrl->AiRocketCheck(AiId, targetId, 2);
}

void AiControl::ShootCheck() {
  if (!PlayerCtrl) return;
  if (ShootObj) {
    ShootKeepTime = kShootKeep;
    PlayerCtrl->AiShootCheck(AiId, true);
  }
  if (!(ShootKeepTime > 0)) {
    PlayerCtrl->AiShootCheck(AiId, false);
  } else {
    ShootKeepTime -= ThinkInterval;
    if (ShootKeepTime < 0) ShootKeepTime = 0;
  }
}

void AiControl::MoveCheck() {
  if (!PlayerCtrl) return;
  const eng::Transform& me = object().transform();
  const float height = me.position().y;
  ControlVector dir;
  if (eng::SceneObject* target = LockObj.get()) {
    const eng::Vector3 p = target->transform().position();
    dir.y = height > p.y ? -1 : (height < p.y ? 1 : 0);
    dir.x = static_cast<int>(eng::math::Sign(me.PointToLocal(p).x));
  } else if (PlayerCtrl->IsTraceAddSpped(0.5f)) {
    PlayerCtrl->AiAddSpeedCheck(AiId, true);
  }
  const Root* root = Root::instance.get();
  const float maxHigh = static_cast<float>(root ? root->MaxHigh : kDefaultMaxHigh);
  const float minHigh = static_cast<float>(root ? root->MinHigh : kDefaultMinHigh);
  if (height >= maxHigh - kHeightMargin) {
    PlayerCtrl->AiAddSpeedCheck(AiId, true);
    dir = {0, -1};
  }
  if (height <= minHigh + kHeightMargin) {
    PlayerCtrl->AiAddSpeedCheck(AiId, true);
    dir = {0, 1};
  }
  PlayerCtrl->AiControlCheck(AiId, dir);
}

void AiControl::EvadeCheck() {
  if (!PlayerCtrl) return;
  const bool threatened = HomingRockets(object(), kEvadeDistance, true, true) > 0;
  PlayerCtrl->AiAddSpeedCheck(AiId, threatened);
}

void AiControl::HotCheatCheck() {
  if (!PlayerCtrl) return;
  const int count = HomingRockets(object(), kFlareDistance, false, false);
  // Drawn at every check, rockets or not.
  const int needed = eng::Random::Range(2, 4);
  if (count >= needed) PlayerCtrl->AiRocketCheck(AiId, 0, 3);
}

}  // namespace aero
