/*
 * The start call looks up the body and schedules removal; each frame then raises the speed and
 * sets the velocity.
 */
#include "shell/effects/demo_animation.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

namespace aero {

void DemoAnimation::OnStart() {
  body = object().Get<eng::RigidBody>();
  if (!body) eng::Log::Error("DemoAnimation on " + object().name() + ": no rigid body");
  eng::Destroy(&object(), kLifeSeconds);
}

void DemoAnimation::OnFrame() {
  speed += kSpeedStep;
  // Without a body the speed still grows but nothing moves.
  if (eng::RigidBody* rigid = body.get()) rigid->SetVelocity(transform().forward() * speed);
}

}  // namespace aero
