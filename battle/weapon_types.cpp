/*
 * Enters both weapon components in the one shared registry, each keyed by its class's own
 * kTypeName, not a repeated literal.
 */
#include "battle/weapon_types.h"

#include "battle/ball_collision.h"
#include "battle/rocket_control.h"
#include "engine/assets/component_registry.h"

namespace aero {

void RegisterWeaponTypes() {
  auto& registry = eng::ComponentRegistry::Instance();
  registry.Register<RocketControl>(RocketControl::kTypeName);
  registry.Register<BallCollision>(BallCollision::kTypeName);
}

}  // namespace aero
