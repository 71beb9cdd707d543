#include "battle/hud/hud_types.h"

#include "battle/hud/control_panel.h"
#include "shell/panel_mgr.h"

namespace aero {

void RegisterHudTypes() {
  PanelMgr::RegisterType<ControlPanel>();
}

}  // namespace aero
