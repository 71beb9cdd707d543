#pragma once
// The battle's shapes, registered by name for the templates' mesh renderers:
// "Aircraft" (fuselage, wings and tail, about 5 x 1.5 x 4.5), "Rocket" (a slim
// finned body 1.6 long), "Bullet" (a 0.6 long rod), "Prop" (a diamond 1.2
// high) and the arena's "Ground" and "Sky" (see arena.h). Idempotent.
namespace aero {

void RegisterBattleMeshes();

}  // namespace aero
