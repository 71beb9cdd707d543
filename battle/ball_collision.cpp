/*
 * Replaces a ball that touches an aircraft with a short-lived effect.
 */
#include "battle/ball_collision.h"

#include "engine/assets/templates.h"
#include "engine/core/collision.h"
#include "engine/core/scene.h"
#include "engine/math/quaternion.h"

namespace aero {

void BallCollision::OnCollide(const eng::Collision& collision) {
  if (collision.otherTag != "Player") return;
  eng::SceneObject& self = object();
  // Copied while the ball still supplies the position; if the copy fails, the ball is removed all
  // the same.
  eng::SceneObject* effect = eng::Templates::Copy(kEffectTemplate, self.transform().position(),
                                                  eng::Quaternion::Identity());
  eng::Destroy(&self);
  if (effect) eng::Destroy(effect, kEffectSeconds);
}

}  // namespace aero
