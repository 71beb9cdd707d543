#include "front/line_item.h"

#include "engine/core/log.h"
#include "front/main_panel.h"

namespace aero {

void LineItem::OnChangeBtn() const {
  MainPanel* panel = scope_ ? scope_->panel.get() : nullptr;
  if (!panel) return;
  if (ip.empty() || port == 0) {
    // Nothing to connect to: the page stays as it is.
    eng::Log::Info(MainPanel::kLineAddressFault);
    MainPanel::Tip(MainPanel::kLineFailTip);
    return;
  }
  panel->ChangeLineTo(ip, port);
}

}  // namespace aero
