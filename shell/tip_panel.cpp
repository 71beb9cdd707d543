#include "shell/tip_panel.h"

#include "engine/core/log.h"
#include "engine/platform/app.h"
#include "net/catalogue/msg_codec.h"
#include "net/catalogue/service_msgs.h"
#include "net/net_center.h"
#include "shell/ad_controller.h"
#include "shell/panel_mgr.h"
#include "shell/panel_names.h"

namespace aero {
namespace {

// Confirmation types whose OK waits for a watched reward video.
bool NeedsRewardVideo(int type) {
  return type == 1 || type == 4 || type == 5;
}

}  // namespace

void TipPanel::Init(const PanelArgs& args) {
  layer = PanelLayer::Tips;
  instance = this;
  tipText = ArgOr<std::string>(args, 0, "");
  if (args.size() == 3) {
    tipType = ArgOr<int>(args, 1, 0);
    affirmArgs = ArgOr<std::vector<int>>(args, 2, {});
  }
}

void TipPanel::OnShowing() {
  skinRoot = skin;
  // TODO widgets
}

void TipPanel::OnAffirmBtn() {
  if (tipType == -3 || tipType == -2) {
    eng::App::Quit();
  } else if (tipType == -1) {
    PanelMgr* panels = PanelMgr::instance.get();
    if (PanelBase* start = panels ? panels->GetPanel(panel_names::kLoginPanel) : nullptr) {
      start->CallMethod(kUpdateMethod, "");
    }
  } else if (tipType != 0) {
    NetMsg message = proto::Build(proto::CSBehaviorAffirm{tipType, affirmArgs});
    if (NeedsRewardVideo(tipType)) {
      if (ADController* ads = ADController::Instance.get()) {
        ads->proto = std::move(message);
        ads->UserOptToWatchAd();
      } else {
        eng::Log::Error("no ads bridge: confirmation " + std::to_string(tipType) + " dropped");
      }
    } else {
      NetCenter::client().Send(message);
    }
  }
  Close();
}

void TipPanel::OnCancelBtn() {
  if (tipType == -2 || tipType == -1) {
    eng::App::Quit();
  } else {
    Close();
  }
}

}  // namespace aero
