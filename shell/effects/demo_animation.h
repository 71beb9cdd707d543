#pragma once
// A display flyer: from its start call it flies along its forward axis,
// 0.05 units/s faster every frame (so its acceleration follows the frame
// rate), by setting its rigid body's velocity, and removes its object 15 s
// after the start call. Template type "DemoAnimation" ("speed", "enabled");
// its object needs a "RigidBody".
#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/physics/rigid_body.h"

namespace aero {

class DemoAnimation : public eng::CopyableComponent<DemoAnimation, eng::Behaviour> {
 public:
  static constexpr const char* kTypeName = "DemoAnimation";
  const char* TypeName() const override { return kTypeName; }

  static constexpr double kLifeSeconds = 15;
  // Speed gained per frame, units/s.
  static constexpr float kSpeedStep = 0.05f;

  // The object's rigid body, taken at the start call.
  eng::Ref<eng::RigidBody> body;
  // Units per second along the forward axis.
  float speed = 10;

  void OnStart() override;
  void OnFrame() override;
};

}  // namespace aero
