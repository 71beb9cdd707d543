#include "front/front_panels.h"

#include "front/login_panel.h"
#include "shell/panel_mgr.h"

namespace aero {

void RegisterFrontPanels() {
  PanelMgr::RegisterType<LoginPanel>();
}

}  // namespace aero
