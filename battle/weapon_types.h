#pragma once
// Registers the weapons' component types (the guided rocket and the ball
// projectile) for templates and the fight start.
namespace aero {

void RegisterWeaponTypes();

}  // namespace aero
