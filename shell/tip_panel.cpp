#include "shell/tip_panel.h"

#include "engine/core/log.h"
#include "engine/platform/app.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_scroll_area.h"
#include "engine/ui/ui_text.h"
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
  eng::SceneObject& root = *skinRoot;
  eng::SceneObject* shortText = root.Find("TipText");
  eng::SceneObject* scrollBox = root.Find("TextRect");
  eng::SceneObject* longText = root.Find("TextRect/Mask/TipText");
  for (eng::SceneObject* text : {shortText, longText}) {
    if (auto* widget = text ? text->Get<eng::UiText>() : nullptr) widget->SetText(tipText);
  }
  // The short text needs its wrapped height; what does not fit goes to the scroll box.
  auto* measured = shortText ? shortText->Get<eng::UiText>() : nullptr;
  const bool isLong = measured && measured->preferredHeight() > kShortTextMaxHeight;
  if (shortText) shortText->SetOwnActive(!isLong);
  if (scrollBox) scrollBox->SetOwnActive(isLong);
  // The scroll box's text is as tall as its lines, shown from its first line.
  auto* scrolled = longText ? longText->Get<eng::UiText>() : nullptr;
  if (isLong && scrolled) {
    if (eng::UiRect* rect = eng::RectOf(*longText)) rect->SetHeight(scrolled->preferredHeight());
    if (auto* area = scrollBox->Get<eng::UiScrollArea>()) area->ScrollToStart();
  }

  eng::Ref<TipPanel> self(this);
  if (auto* ok = root.Find("AffirmBtn")) {
    if (auto* button = ok->Get<eng::UiButton>()) {
      button->AddClickListener([self] {
        if (self) self->OnAffirmBtn();
      });
    }
  }
  if (auto* cancel = root.Find("CancelBtn")) {
    if (auto* button = cancel->Get<eng::UiButton>()) {
      button->AddClickListener([self] {
        if (self) self->OnCancelBtn();
      });
    }
  }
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
    // Closed first: a send on a dead link opens the disconnect box, which an
    // open box would block.
    Close();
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
