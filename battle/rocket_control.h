#pragma once
// One guided rocket from launch to explosion. The launching aircraft clones
// "Effect/Rocket", names it after itself, adds this behaviour, sets `Target`
// and calls StartMove with the rocket type. Every client flies its own copy
// by the same rules: a short straight phase, then steering per type, a life
// that runs eleven times faster without a target, and an explosion on
// contact with a bullet, scenery or a prop, or when the life runs out. Hits
// on aircraft are the aircraft's concern (it calls Explode).
//
// The rocket object carries the tag "Rocket", a rigid body, a box collider
// and the children "Smoke" (trail), "FlameThrower" (engine flame, shown once
// homing begins) and "Graph" (the body). An exploded rocket does nothing
// more: the guidance ends before its next step and Explode runs once.
// Main thread only.
#include <string>
#include <string_view>
#include <vector>

#include "battle/kept_child.h"
#include "engine/core/behaviour.h"
#include "engine/core/live_set.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/render/particle_system.h"
#include "engine/routine/routine.h"

namespace eng {
class RigidBody;
struct Collision;
}  // namespace eng

namespace aero {

// The behaviour every RocketControl is made on: it keeps the live set of all
// of them, each entering when it is made (or copied) and leaving when it is
// destroyed, so an entry is always a live component.
class ListedRocket : public eng::Behaviour {
 public:
  ~ListedRocket() override;
  // Every RocketControl that exists (each is one of these), attached or not,
  // null where one has gone: the radar and the computer pilots look at the
  // rockets through these (ForEachRocketHomingOn) rather than through the tag
  // search.
  static const std::vector<ListedRocket*>& All();

 protected:
  ListedRocket();
  ListedRocket(const ListedRocket& other);

 private:
  eng::detail::LiveSlot liveSlot_;  // its place in the live set
  friend class eng::detail::LiveSet<ListedRocket>;
};

class RocketControl : public eng::CopyableComponent<RocketControl, ListedRocket> {
 public:
  static constexpr const char* kTypeName = "RocketControl";
  const char* TypeName() const override { return kTypeName; }

  static constexpr const char* kRocketTag = "Rocket";
  static constexpr const char* kExplodeTemplate = "Effect/Explore";
  // Seconds from the explosion to the removal of the rocket and its effect.
  static constexpr double kRemoveAfter = 3;
  // Steering gains (per second) and the life's extra drain without a target.
  static constexpr float kType1Gain = 6;
  static constexpr float kType2FarGain = 2;
  static constexpr float kType2NearGain = 8;
  static constexpr float kLostTargetDrain = 10;
  // Type 1's distance thresholds: steer until within the near one, then fly
  // straight until beyond the far one.
  static constexpr float kType1Near = 25;
  static constexpr float kType1Far = 50;

  // ---- fields, in declared order
  eng::Ref<eng::SceneObject> Target;        // the aircraft homed on; none after a flare
  std::string ExplodeEffect;                // template name, set at the start call
  eng::Ref<eng::RigidBody> Body;            // set at the start call
  bool IsExploded = false;                  // set by Explode; ends the guidance
  eng::Ref<eng::ParticleSystem> SmokeMain;  // "Smoke"'s particles (main settings), start call
  float LifeTime = 10;                      // seconds left before it explodes by itself
  float LockDistance = 65;                  // the steering's distance threshold
  float StraightTime = 0.8f;                // seconds of unguided flight left
  float Speed = 80;                         // units per second
  int MissileType = 2;                      // 1 or 2

  RocketControl() = default;

  void OnStart() override;
  void OnCollide(const eng::Collision& collision) override;

  // The type's values, then the guidance starts. Called once, right after the
  // component is added and `Target` is set.
  void StartMove(int type);
  // The guidance routine (started by StartMove).
  eng::Routine GuideMissile();
  // One guidance step of `dt` seconds; false once the rocket exploded.
  bool GuideStep(float dt, float boostSpeed);
  // The explosion; runs once, later calls do nothing.
  void Explode();

  // The target when it is still there (a destroyed one reads as absent).
  eng::SceneObject* target() const;

 private:
  // The start call's look-ups; also run by the first step or an early
  // Explode, which may come before the start call.
  void FindParts();
  // The target's body and the own flame, looked up by name at every step:
  // kept while the parent's children stand (a retarget finds them again).
  KeptChild targetGraph_{"Graph"};
  KeptChild flame_{"FlameThrower"};
  bool partsFound_ = false;
};

// The rockets homing on the aircraft named `targetName` that a search of the
// current scene for the tag "Rocket" gives (active objects, each with its
// first RocketControl), in no set order: fn(rocket, control) for each. Found
// through the live set of controls, so the test that reads only a control and
// its target comes first: few rockets home on any one aircraft, and the
// others' objects are not read.
template <class Fn>
void ForEachRocketHomingOn(std::string_view targetName, Fn&& fn) {
  const eng::Scene* scene = &eng::Scene::Current();
  for (const ListedRocket* listed : ListedRocket::All()) {
    const auto* control = static_cast<const RocketControl*>(listed);
    if (!control || !control->attached()) continue;
    const eng::SceneObject* target = control->target();
    if (!target || target->name() != targetName) continue;
    eng::SceneObject& rocket = control->object();
    if (rocket.scene() != scene || !rocket.activeInTree()) continue;
    if (rocket.tag() != std::string_view(RocketControl::kRocketTag) ||
        rocket.Get<RocketControl>() != control) {
      continue;
    }
    fn(rocket, *control);
  }
}

}  // namespace aero
