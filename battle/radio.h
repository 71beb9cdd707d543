#pragma once
// The own aircraft's radar: once per frame it rebuilds, heading-up, the
// blips in the HUD's radar panel ("BgImg/MyAirPos" under its RadarInfo) from
// the inactive templates "OtherFly" and "Rocket": every other living
// aircraft (enemies with the sprite "UIImg/32r") and every rocket homing on
// the own aircraft from within 300. Such a rocket sets `IsLocked`, the HUD's
// lock warning. Blips beyond the range sit on the rim in their direction.
// Main thread only.
#include <cstdint>
#include <vector>

#include "battle/hud/kept_component.h"
#include "battle/kept_child.h"
#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/routine/routine.h"

namespace eng {
class UiImage;
}  // namespace eng

namespace aero {

class PlayerControl;
class RocketControl;

class Radio : public eng::CopyableComponent<Radio, eng::Behaviour> {
 public:
  static constexpr const char* kTypeName = "Radio";
  const char* TypeName() const override { return kTypeName; }

  // Radius of the radar disc in UI units.
  static constexpr float kRadarRadius = 100.0f;
  // Rockets homing on us are shown (and lock) from this distance on.
  static constexpr float kRocketWarnDistance = 300.0f;
  static constexpr const char* kEnemySprite = "UIImg/32r";

  // ---- fields, in declared order
  static inline eng::Ref<Radio> instance;  // the radar, for the HUD
  eng::Ref<eng::SceneObject> Myself;       // the own aircraft
  std::vector<eng::Ref<eng::SceneObject>> TargetList;
  eng::Ref<eng::SceneObject> EnemyObj;   // template blip "OtherFly"
  eng::Ref<eng::SceneObject> RocketObj;  // template blip "Rocket"
  float RadioLength = 0;                 // range, world units
  eng::Ref<eng::SceneObject> MyAirPos;   // the blip container
  bool IsLocked = false;

  Radio() = default;

  void OnStart() override;

  // The position seen from above: (x, z).
  static eng::Vector2 TransPos(eng::Vector3 position) { return {position.x, position.z}; }
  // The refresh routine: one refresh per frame, never ending by itself.
  eng::Routine RefreshRadar();
  // One refresh with `unitsPerPixel` world units per UI unit; 0 or less
  // puts every blip on the rim in its direction.
  void Refresh(float unitsPerPixel);
  // The offset of a blip on the disc for a world offset seen from above.
  static eng::Vector2 BlipOffset(eng::Vector2 worldOffset, float unitsPerPixel);

  // The blips a refresh reused, sorted by kind with their images, kept while
  // the container's children stand as that refresh left them (its stamp).
  struct KeptBlips {
    bool valid = false;
    eng::ObjectId container, plane, rocket;
    std::uint64_t stamp = 0;
    std::vector<eng::SceneObject*> planes, rockets;
    std::vector<eng::UiImage*> planeImages, rocketImages;
    // The templates' own images, kept apart from the lists.
    KeptComponent<eng::UiImage> planeImage, rocketImage;
  };

 private:
  // Removes every blip (the active children of the container).
  void ClearBlips();
  // Each target's "Graph" (alive while it is active), by place in TargetList.
  std::vector<KeptChild> targetGraphs_;
  // Each target's PlayerControl, by place in TargetList, and the own one.
  std::vector<KeptComponent<PlayerControl>> targetControls_;
  KeptComponent<PlayerControl> myControl_;
  // A refresh's shown objects and the aircraft's places in TargetList, kept
  // for their storage.
  std::vector<eng::SceneObject*> shown_;
  std::vector<std::size_t> shownPlaces_;
  KeptBlips keptBlips_;
};

}  // namespace aero
