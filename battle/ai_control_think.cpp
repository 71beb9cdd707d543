// The computer pilot's decisions: the target pick through the chase camera,
// the gun's keep-alive, the steering with the altitude margins, and the two
// rocket scans (evasive boost, flare).
#include <bit>
#include <optional>
#include <string>
#include <vector>

#include "battle/ai_control.h"
#include "battle/player_control.h"
#include "battle/rocket_control.h"
#include "engine/core/local_space.h"
#include "engine/core/place_grid.h"
#include "engine/core/scene.h"
#include "engine/math/scalar.h"
#include "engine/math/vector3.h"
#include "engine/platform/random.h"
#include "engine/render/camera.h"
#include "shell/root.h"

namespace aero {
namespace {

// The side of a cell of the pilots' enemy grid: a lock range of 300 reaches
// over five or six of the arena's fourteen.
constexpr float kPlaceCell = 150;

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

eng::PlaceGrid& AiControl::EnemyPlaces() {
  static eng::PlaceGrid grid(kPlaceCell, PlayerControl::kArenaEdge);
  return grid;
}

void AiControl::JoinEnemyPlaces() {
  eng::PlaceGrid& places = EnemyPlaces();
  enemyBySlot_.clear();
  unplacedEnemies_.clear();
  for (std::size_t i = 0; i < EnemyList.size(); ++i) {
    eng::SceneObject* enemy = EnemyList[i].get();
    if (!enemy) continue;
    const int index = static_cast<int>(i);
    const int slot = places.Join(*enemy);
    if (slot < 0) {
      unplacedEnemies_.push_back(index);
      continue;
    }
    if (enemyBySlot_.size() <= static_cast<std::size_t>(slot)) enemyBySlot_.resize(slot + 1, -1);
    enemyBySlot_[slot] = index;
  }
}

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
  // The pilot's own space, the camera's projection and the nose's
  // direction, taken at the first enemy that needs them (nothing here moves
  // anything).
  std::optional<eng::LocalSpace> mine;
  std::optional<eng::Camera::Projection> view;
  std::optional<eng::Vector3> nose;
  eng::SceneObject* candidate = nullptr;
  float best = 0;
  if (enemyGraphs_.size() < EnemyList.size())
    enemyGraphs_.resize(EnemyList.size(), KeptChild("Graph"));
  // The enemies in lock range, marked by their indexes in the list: the
  // grid offers them by cell, and the tests below take them in list order,
  // as a walk over the list does (the earlier of equal distances stays, the
  // last in the gun cone wins, and their objects are read in the order they
  // were made).
  if (inRange_.size() < EnemyList.size()) inRange_.resize(EnemyList.size());
  inRangeMarks_.assign((EnemyList.size() + 63) / 64, 0);
  auto mark = [&](int index, eng::Vector3 p) {
    const float d = (p - at).Length();
    if (!(d >= lockMin && d < lockMax)) return;
    inRange_[index] = {p, d};
    inRangeMarks_[index / 64] |= std::uint64_t{1} << (index % 64);
  };
  // An entry that no longer names the member (a slot that passed to a later
  // one, a list changed since the start call) is not that enemy.
  const std::size_t listed = EnemyList.size();
  EnemyPlaces().ForEachNear(at, lockMax, [&](std::uint32_t slot, eng::ObjectId id, eng::Vector3 p) {
    if (slot >= enemyBySlot_.size()) return;
    const int index = enemyBySlot_[slot];
    if (index >= 0 && static_cast<std::size_t>(index) < listed && EnemyList[index].id() == id)
      mark(index, p);
  });
  for (int index : unplacedEnemies_) {
    if (static_cast<std::size_t>(index) >= listed) continue;
    if (const eng::SceneObject* enemy = EnemyList[index].get())
      mark(index, enemy->transform().position());
  }
  for (std::size_t word = 0; word < inRangeMarks_.size(); ++word) {
    for (std::uint64_t bits = inRangeMarks_[word]; bits != 0; bits &= bits - 1) {
      const int index = static_cast<int>(word * 64) + std::countr_zero(bits);
      eng::SceneObject* enemy = EnemyList[index].get();
      if (!enemy) continue;
      const auto [p, d] = inRange_[index];
      // The child search and the projection last.
      if (!mine) mine.emplace(me);
      if (!(mine->PointToLocal(p).z > 0)) continue;
      if (!Alive(*enemy, enemyGraphs_[index])) continue;
      // Without a chase camera nothing can be seen.
      if (!camera) continue;
      if (!view) view = camera->TakeProjection();
      if (!InViewport(view->ToViewport(p))) continue;
      if (!candidate || d < best) {
        candidate = enemy;
        best = d;
      }
      if (!nose) nose = me.forward();
      if (eng::Vector3::Angle(*nose, p - at) <= kShootAngle) ShootObj = enemy;
    }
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
