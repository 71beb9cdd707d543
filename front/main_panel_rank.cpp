// The lobby's rank page under "RankInfo": the player's own rank block and the
// table of every rank, both rewritten from each "SCGetRankInfoBack", and the
// two daily-award claims, which only send their request.
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_text.h"
#include "front/main_panel.h"
#include "net/catalogue/lobby_msgs.h"
#include "net/catalogue/msg_codec.h"
#include "net/net_center.h"
#include "shell/ad_controller.h"

namespace aero {
namespace {

// Opening the page requests the table and shows the banner ad; closing it, by the button or
// through RankUnanswered, hides the page and the banner together. The reply fills the player's own
// block first and then swaps the table's rows for fresh copies of a template kept in the same
// list. The award claims stand apart from this: they await no reply here and change nothing on the
// page.
constexpr const char* kRankRow = "RankInfo/Rank/List/Mask/Content/RankObj";

void SetRankRowText(eng::SceneObject& row, std::string_view path, const std::string& text) {
  eng::SceneObject* node = row.Find(path);
  if (auto* widget = node ? node->Get<eng::UiText>() : nullptr) {
    widget->SetText(text);
  } else {
    eng::Log::Error("lobby: rank row has no text \"" + std::string(path) + "\"");
  }
}

// Both claims use one message and differ only in this number, 1 or 2.
void SendDayAward(int kind) {
  NetCenter::client().Send(proto::Build(proto::CSGetDayAward{kind}));
}

}  // namespace

void MainPanel::OnRankInfoBtn() {
  const eng::SceneObject* page = rankInfo.get();
  // A click while the page is open sends no second request; a missing page object does not hold
  // the request back.
  if (page && page->ownActive()) return;
  OpenSidePage(rankInfo);
  NetCenter::client().Send(proto::Build(proto::CSGetRankInfo{}));
  AwaitReply("rank", {"SCGetRankInfoBack"}, &MainPanel::RankUnanswered);
  if (ADController* ads = ADController::Instance.get()) ads->ShowBannerAD();
}

void MainPanel::OnRankCloseBtn() {
  CloseSidePage(rankInfo);
  if (ADController* ads = ADController::Instance.get()) ads->HideBannerAD();
}

void MainPanel::OnGetDayAwardBtn1() {
  SendDayAward(1);
}

void MainPanel::OnGetDayAwardBtn2() {
  SendDayAward(2);
}

void MainPanel::SCGetRankInfoBack(NetMsg& msg) {
  const proto::SCGetRankInfoBack info = proto::Read<proto::SCGetRankInfoBack>(msg);
  SetText("RankInfo/Rank/MyInfo/RankNameText", "军衔\n【" + info.myRankName + "】");
  SetText("RankInfo/Rank/MyInfo/NeedValueText",
          "需要军衔分\n【我的:" + std::to_string(info.myRankPoints) + "】");
  SetText("RankInfo/Rank/MyInfo/DayAwardText",
          "每日奖励(黄金)\n【我的:" + std::to_string(info.myDayAward) + "】");
  SetText("RankInfo/Rank/MyInfo/WinRateText", "胜率要求\n【我的:" + info.myWinRate + "】");

  eng::SceneObject* templateRow = rankObj.get();
  eng::SceneObject* list = templateRow ? templateRow->parent() : nullptr;
  eng::Scene* scene = object().scene();
  // The player's own block is already written by now, so a missing template costs only the table.
  if (!list || !scene) {
    eng::Log::Error("lobby: the rank page has no row template");
    return;
  }
  for (size_t i = 0; i < list->childCount(); ++i) {
    eng::SceneObject* row = list->child(i);
    // The template survives because it is inactive; the rows made below are active and go at the
    // next reply.
    if (row->ownActive()) eng::Destroy(row);
  }
  int index = 0;
  for (const proto::RankRow& rank : info.ranks) {
    eng::SceneObject* row = scene->Copy(*templateRow, list);
    // A failed copy also skips the numbering below, so the names have no gaps: if the second of
    // three fails, the others become RankObj_0 and RankObj_1.
    if (!row) continue;
    // Numbered in the table's order, so that a row can be told from the others.
    row->SetName("RankObj_" + std::to_string(index++));
    SetRankRowText(*row, "RankNameText", rank.rankName);
    SetRankRowText(*row, "NeedValue", std::to_string(rank.needPoints));
    SetRankRowText(*row, "DayAwardText", std::to_string(rank.dayAwardGold));
    SetRankRowText(*row, "WinRateText", rank.winRate);
    row->SetOwnActive(true);
  }
}

}  // namespace aero
