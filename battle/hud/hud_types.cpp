/*
 * Registers the control panel and the fight-over panel with the panel manager by type.
 */
#include "battle/hud/hud_types.h"

#include "battle/hud/control_panel.h"
#include "battle/hud/fight_over_panel.h"
#include "shell/panel_mgr.h"

namespace aero {

void RegisterHudTypes() {
  PanelMgr::RegisterType<ControlPanel>();
  PanelMgr::RegisterType<FightOverPanel>();
}

}  // namespace aero
