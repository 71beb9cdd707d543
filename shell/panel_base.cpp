#include "shell/panel_base.h"

#include "shell/panel_mgr.h"

namespace aero {

void PanelBase::Close() {
  PanelMgr* manager = PanelMgr::instance.get();
  // A panel already closed (and perhaps replaced by a new one of its type in
  // the same frame) has nothing left to close.
  if (manager && manager->GetPanel(panelName_) == this) manager->ClosePanel(panelName_);
}

}  // namespace aero
