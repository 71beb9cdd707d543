#pragma once
// A computer pilot: the behaviour on an aircraft whose user id is negative.
// Only the room master thinks for it, and only while the aircraft is alive:
// every 0.1 s it picks a target through the aircraft's chase camera (which
// need not be drawing), keeps the gun going, steers (the altitude margins
// override the target) and asks for rockets; every 3 s it decides on an
// evasive boost, every 1.5 s on a flare. Its changes go through the
// aircraft's "_Ai" senders. After a death it counts down in 0.1 s steps and
// asks for its respawn with "CSRebirthSync".
//
// Split by concern: ai_control.cpp (set-up, per-frame call, respawn) and
// ai_control_think.cpp (target pick, gun, steering, rocket scans).
// Main thread only.
#include <cstdint>
#include <vector>

#include "battle/kept_child.h"
#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/math/vector3.h"
#include "engine/routine/routine.h"

namespace eng {
class Camera;
class PlaceGrid;
}  // namespace eng

namespace aero {

class PlayerControl;

class AiControl : public eng::CopyableComponent<AiControl, eng::Behaviour> {
 public:
  static constexpr const char* kTypeName = "AiControl";
  const char* TypeName() const override { return kTypeName; }

  // Half-angle of the gun cone about the nose, degrees.
  static constexpr float kShootAngle = 10.0f;
  // Seconds the gun keeps firing after the last enemy in the cone.
  static constexpr float kShootKeep = 3.0f;
  // Distance to the altitude limits at which the pilot turns back.
  static constexpr float kHeightMargin = 25.0f;
  // Type-2 rockets this close make the pilot boost away.
  static constexpr float kEvadeDistance = 100.0f;
  // Rockets this close count toward a flare.
  static constexpr float kFlareDistance = 150.0f;

  // ---- fields, in declared order (defaults are the creation values)
  int AiId = 0;  // the pilot's user id, from the aircraft's name
  float ThinkInterval = 0.1f;
  float LastThinkTime = 0;  // engine times, seconds
  float EvadeInterval = 3;
  float LastEvadeTime = 0;
  float HotCheatCheckInterval = 1.5f;
  float LastHotCheatCheckTime = 0;
  eng::Ref<eng::Camera> ViewCamera;  // the aircraft's ThirdCamera
  eng::Ref<eng::SceneObject> LockObj;
  eng::Ref<eng::SceneObject> ShootObj;
  float ShootKeepTime = 0;
  std::vector<eng::Ref<eng::SceneObject>> EnemyList;  // other teams, listed once
  eng::Ref<PlayerControl> PlayerCtrl;
  eng::Ref<eng::SceneObject> GraphObj;  // the child "Graph": alive while active
  bool IsRebirthing = false;

  AiControl() = default;

  void OnStart() override;
  void OnFrame() override;

  // Starts the respawn countdown unless one runs; 0 seconds means the
  // aircraft's own respawn interval.
  void StartAiRebirthIE(float seconds);
  // The countdown: 0.1 s steps, then "CSRebirthSync" with AiId.
  eng::Routine AiRebirthIE(float seconds);

  // Both viewport coordinates within 0..1, edges included.
  static bool InViewport(eng::Vector3 viewport) {
    return viewport.x >= 0 && viewport.x <= 1 && viewport.y >= 0 && viewport.y <= 1;
  }

  // ---- think step parts (ai_control_think.cpp), in the order they run
  void TargetCheck();
  void ShootCheck();
  void MoveCheck();
  // Every EvadeInterval: boost while a type-2 rocket homes on us within 100.
  void EvadeCheck();
  // Every HotCheatCheckInterval: a flare when at least 2 or 3 (drawn)
  // rockets home on us within 150.
  void HotCheatCheck();

 private:
  // Where every pilot's enemies stand, shared by all pilots: a target check
  // looks only at the enemies near its aircraft.
  static eng::PlaceGrid& EnemyPlaces();
  // Makes the enemies members of EnemyPlaces() and notes their slots.
  void JoinEnemyPlaces();
  bool Thinking() const;
  // The child "Graph" of each entry of EnemyList, by place, kept between
  // target checks while the enemy's children stand.
  std::vector<KeptChild> enemyGraphs_;
  // The indexes in EnemyList by slot in EnemyPlaces() (-1: no enemy of
  // this pilot); a slot passes to a later member once its enemy has ended.
  std::vector<int> enemyBySlot_;
  // The indexes in EnemyList of enemies another grid watches: every check
  // tests them.
  std::vector<int> unplacedEnemies_;
  // The target check's enemies in lock range: their positions and
  // distances by index in the list, and a mark for each (the vectors keep
  // their capacity from check to check).
  struct InRange {
    eng::Vector3 place;
    float distance = 0;
  };
  std::vector<InRange> inRange_;
  std::vector<std::uint64_t> inRangeMarks_;
};

}  // namespace aero
