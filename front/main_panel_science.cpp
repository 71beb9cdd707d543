// The lobby's science page: the research list as the server reports it, the
// requests about one item and, per item being researched, a ticker that
// counts its time down once a second and tells the server when it has run
// out. The rows and their tickers outlive a closed page; they end with the
// lobby.
#include <cstdio>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "front/main_panel.h"
#include "front/science_item.h"
#include "net/catalogue/lobby_msgs.h"
#include "net/catalogue/msg_codec.h"
#include "net/net_center.h"
#include "services/game_mrg.h"
#include "shell/ad_controller.h"

namespace aero {
namespace {

constexpr const char* kTimeLabel = "研究剩余时间 : ";
constexpr const char* kNoTime = "研究剩余时间 : -- : -- : --";
constexpr const char* kLevelLabel = "科技等级 : Lv.";

struct RowLook {
  const char* caption;
  const char* sprite;
  eng::Color captionColor;
};
constexpr RowLook kResearching = {"加速", "UIImg/yellow", {1.0f, 1.0f, 83 / 255.0f, 1.0f}};
constexpr RowLook kIdle = {"研究", "UIImg/green", {43 / 255.0f, 1.0f, 106 / 255.0f, 1.0f}};

void SetRowText(eng::SceneObject& row, const char* path, const std::string& text) {
  eng::SceneObject* node = row.Find(path);
  if (auto* widget = node ? node->Get<eng::UiText>() : nullptr) widget->SetText(text);
}

std::string TimeLeftText(int64_t seconds) {
  return kTimeLabel + GameMrg::RetTime_Val(seconds);
}

// The button's look; the returned button takes the row's listener.
eng::UiButton* ApplyLook(eng::SceneObject& row, const RowLook& look) {
  eng::SceneObject* node = row.Find("StudyBtn");
  if (!node) return nullptr;
  if (auto* image = node->Get<eng::UiImage>()) image->SetSprite(look.sprite);
  eng::SceneObject* caption = node->Find("Text");
  if (auto* text = caption ? caption->Get<eng::UiText>() : nullptr) {
    text->SetText(look.caption);
    text->SetColor(look.captionColor);
  }
  auto* button = node->Get<eng::UiButton>();
  if (button) button->RemoveAllClickListeners();
  return button;
}

}  // namespace

std::string MainPanel::PropertyText(const std::string& name, float value) {
  char number[32];
  std::snprintf(number, sizeof number, "%.2f", static_cast<double>(value));
  return name + " : " + number;
}

void MainPanel::OnScienceBtn() {
  const eng::SceneObject* page = scienceInfo.get();
  if (!page || page->ownActive()) return;
  OpenSidePage(scienceInfo);
  NetCenter::client().Send(proto::Build(proto::CSGetScience{}));
  AwaitReply("science", {"SCGetScienceBack"}, &MainPanel::ScienceUnanswered);
  if (ADController* ads = ADController::Instance.get()) ads->ShowBannerAD();
}

void MainPanel::OnScienceCloseBtn() {
  CloseSidePage(scienceInfo);
  if (ADController* ads = ADController::Instance.get()) ads->HideBannerAD();
}

void MainPanel::SCGetScienceBack(NetMsg& msg) {
  eng::SceneObject* templateRow = scienceObj.get();
  eng::SceneObject* list = templateRow ? templateRow->parent() : nullptr;
  if (list) {
    for (size_t i = 0; i < list->childCount(); ++i) {
      eng::SceneObject* row = list->child(i);
      if (row->ownActive()) eng::Destroy(row);
    }
  }
  const proto::SCGetScienceBack back = proto::Read<proto::SCGetScienceBack>(msg);
  eng::Scene* scene = object().scene();
  if (!list || !scene) return;
  for (const proto::ScienceRow& science : back.sciences) {
    if (!proto::CheckFinite(science, back.kName)) continue;
    const ScienceItem item(science.scienceId);
    eng::SceneObject* row = scene->Copy(*templateRow, list);
    if (!row) continue;
    row->SetName("ScienceObj_" + std::to_string(science.scienceId));
    SetRowText(*row, "PropertyText", PropertyText(science.propertyName, science.propertyValue));
    SetRowText(*row, "ScienceText", kLevelLabel + std::to_string(science.scienceLevel));
    if (science.scienceState == 1) {
      SetRowText(*row, "ReMainTimeText", TimeLeftText(science.secondsLeft));
      if (eng::UiButton* button = ApplyLook(*row, kResearching)) {
        button->AddClickListener([item] { item.OnAddSpeedBtn(); });
      }
      StartRoutine(
          ScienceTimeIE(eng::Ref<eng::SceneObject>(row), science.secondsLeft, science.scienceId));
    } else {
      SetRowText(*row, "ReMainTimeText", kNoTime);
      if (eng::UiButton* button = ApplyLook(*row, kIdle)) {
        button->AddClickListener([item] { item.OnStudyBtn(); });
      }
    }
    row->SetOwnActive(true);
  }
}

eng::Routine MainPanel::ScienceTimeIE(eng::Ref<eng::SceneObject> row, int64_t secondsLeft,
                                      int32_t scienceId) {
  // A replaced row ends its ticker, but a time that runs out is still told.
  for (bool first = true;; first = false) {
    // A time of 0 or less is out at the next tick; the test comes before the
    // count so that a server's most negative time cannot wrap.
    if (!first) {
      if (secondsLeft <= 0) {
        NetCenter::client().Send(proto::Build(proto::CSScienceIsOk{scienceId}));
        co_return;
      }
      --secondsLeft;
    }
    eng::SceneObject* node = row.get();
    if (!node || node->destroyRequested()) co_return;
    SetRowText(*node, "ReMainTimeText", TimeLeftText(secondsLeft));
    co_await eng::WaitSeconds{1};
  }
}

}  // namespace aero
