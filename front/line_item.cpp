#include "front/line_item.h"

#include "engine/core/log.h"
#include "engine/ui/ui_button.h"
#include "front/main_panel.h"
#include "net/catalogue/account_msgs.h"
#include "net/net_center.h"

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
  MainPanel::SetInteractable(
      eng::Ref<eng::UiButton>(panel->ChildWidget<eng::UiButton>("LineInfo/CloseBtn")), false);
  panel->SetLineRowsInteractable(false);
  panel->connIp = ip;
  panel->connPort = port;
  NetCenter::client().Send(proto::CSChangeLine{});
}

}  // namespace aero
