#pragma once
// Makes the aircraft's component type known to templates
// ({"type": "PlayerControl"}) and registers the battle's meshes. The stick,
// the camera rig and the HUD register theirs in their own files.
// Idempotent.
namespace aero {

void RegisterBattleTypes();

}  // namespace aero
