/*
 * Registers the battle meshes, then PlayerControl, so that templates can name both.
 */
#include "battle/battle_types.h"

#include "battle/battle_meshes.h"
#include "battle/player_control.h"
#include "engine/assets/component_registry.h"

namespace aero {

void RegisterBattleTypes() {
  RegisterBattleMeshes();
  eng::ComponentRegistry::Instance().Register<PlayerControl>(PlayerControl::kTypeName);
}

}  // namespace aero
