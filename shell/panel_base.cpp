#include "shell/panel_base.h"

#include "shell/panel_mgr.h"

namespace aero {

void PanelBase::Close() {
  if (PanelMgr* manager = PanelMgr::instance.get()) manager->ClosePanel(panelName_);
}

}  // namespace aero
