#pragma once
// A ball projectile: when its object touches an aircraft (tag "Player") it
// leaves the effect "Effect/Ball_Explore" where it was, for 1.5 s, and removes
// itself at once. Anything else it touches is left alone. No part of the
// battle adds it; it sits on a projectile template or a scene object.
#include "engine/core/behaviour.h"

namespace eng {
struct Collision;
}

namespace aero {

class BallCollision : public eng::CopyableComponent<BallCollision, eng::Behaviour> {
 public:
  static constexpr const char* kTypeName = "BallCollision";
  const char* TypeName() const override { return kTypeName; }

  static constexpr const char* kEffectTemplate = "Effect/Ball_Explore";
  static constexpr double kEffectSeconds = 1.5;

  void OnCollide(const eng::Collision& collision) override;
};

}  // namespace aero
