// The lobby's line page: the list of server lines from "SCGetLineInfoBack",
// the move to a chosen line ("CSChangeLine", then a new connection to it as
// a logic server) and the silent login with the saved account once the new
// line is reached. When the chosen line cannot be reached the lobby goes back
// to the line it was on (the row marked current) and logs in there again, so
// that a failed move never leaves the player without a connection. Only the
// outcome of a connect the line page started is acted on.
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_text.h"
#include "front/line_item.h"
#include "front/main_panel.h"
#include "front/saved_account.h"
#include "net/catalogue/account_msgs.h"
#include "net/catalogue/msg_codec.h"
#include "net/net_center.h"
#include "net/player_data.h"

namespace aero {
namespace {

// "StateName" by line state; any other state keeps the template's text.
const char* LineStateText(int lineState) {
  switch (lineState) {
    case 0:
      return "维护";
    case 1:
      return "流畅";
    case 2:
      return "拥挤";
    case 3:
      return "爆满";
    default:
      return nullptr;
  }
}

void SetRowText(eng::SceneObject& row, std::string_view path, const std::string& text) {
  eng::SceneObject* node = row.Find(path);
  if (auto* widget = node ? node->Get<eng::UiText>() : nullptr) {
    widget->SetText(text);
  } else {
    eng::Log::Error("lobby: line row has no text \"" + std::string(path) + "\"");
  }
}

}  // namespace

void MainPanel::OnChangeLineBtn() {
  OpenSidePage(lineInfo);
  NetCenter::client().Send(proto::CSGetLineInfo{});
}

void MainPanel::OnLineCloseBtn() {
  CloseSidePage(lineInfo);
}

void MainPanel::ChangeLineTo(const std::string& ip, int port) {
  SetInteractable(eng::Ref<eng::UiButton>(ChildWidget<eng::UiButton>("LineInfo/CloseBtn")), false);
  SetLineRowsInteractable(false);
  connIp = ip;
  connPort = port;
  NetCenter::client().Send(proto::CSChangeLine{});
  AwaitReply("line", {"SCChangeLineBack"}, &MainPanel::ChangeLineUnanswered);
}

void MainPanel::ChangeLineUnanswered() {
  UnlockLinePage();
}

void MainPanel::SetLineRowsInteractable(bool on) {
  eng::SceneObject* templateRow = lineObj.get();
  eng::SceneObject* list = templateRow ? templateRow->parent() : nullptr;
  if (!list) return;
  for (size_t i = 0; i < list->childCount(); ++i) {
    eng::SceneObject* row = list->child(i);
    if (!row->ownActive() || row->destroyRequested()) continue;
    eng::SceneObject* node = row->Find("ChangeBtn");
    if (auto* button = node ? node->Get<eng::UiButton>() : nullptr) button->SetInteractable(on);
  }
}

void MainPanel::UnlockLinePage() {
  SetInteractable(eng::Ref<eng::UiButton>(ChildWidget<eng::UiButton>("LineInfo/CloseBtn")), true);
  SetLineRowsInteractable(true);
}

void MainPanel::SCGetLineInfoBack(NetMsg& msg) {
  eng::SceneObject* templateRow = lineObj.get();
  eng::SceneObject* list = templateRow ? templateRow->parent() : nullptr;
  eng::Scene* scene = object().scene();
  if (!list || !scene) {
    eng::Log::Error("lobby: the line page has no row template");
    return;
  }
  auto scope = std::make_shared<LineListScope>();
  scope->list = list;
  scope->panel = this;
  for (size_t i = 0; i < list->childCount(); ++i) {
    eng::SceneObject* row = list->child(i);
    if (row->ownActive()) eng::Destroy(row);
  }

  const proto::SCGetLineInfoBack info = proto::Read<proto::SCGetLineInfoBack>(msg);
  const int ownLine = PlayerData::Instance().GetLineNum();
  for (const proto::LineRow& line : info.lines) {
    LineItem item(scope);
    item.ip = line.ip;
    item.port = line.port;
    eng::SceneObject* row = scene->Copy(*templateRow, list);
    if (!row) continue;
    row->SetName("LineObj_" + std::to_string(line.lineNo));
    if (const char* state = LineStateText(line.lineState)) SetRowText(*row, "StateName", state);
    const bool current = line.lineNo == ownLine;
    SetRowText(*row, "LineName", std::to_string(line.lineNo) + (current ? "线(当前)" : "线"));
    eng::SceneObject* changeNode = row->Find("ChangeBtn");
    if (changeNode) {
      changeNode->SetOwnActive(!current);
      if (auto* button = changeNode->Get<eng::UiButton>()) {
        button->AddClickListener([item] { item.OnChangeBtn(); });
      }
    }
    if (current) {
      currentLineIp_ = line.ip;
      currentLinePort_ = line.port;
    }
    row->SetOwnActive(true);
  }
}

void MainPanel::SCChangeLineBack(NetMsg& /*msg*/) {
  if (connIp.empty() || connPort == 0) {
    // Nothing to connect to: the connection stays and the page is usable
    // again, as after a failed change.
    eng::Log::Info(kLineAddressFault);
    Tip(kLineFailTip);
    UnlockLinePage();
    return;
  }
  lineChanging_ = true;
  returningToLine_ = false;
  NetClient& client = NetCenter::client();
  client.Close();
  client.Connect(connIp, connPort, ServerKind::LogicServer);
}

void MainPanel::ChangeLineSuccess() {
  if (!lineChanging_) return;
  lineChanging_ = false;
  if (returningToLine_) {
    // Back on the old line after a failed change: log in there again; the
    // page stays open and usable.
    returningToLine_ = false;
    UnlockLinePage();
    SilentLogin();
    return;
  }
  // Reached, but the move is done only once the new line answers the login.
  loggingInToLine_ = true;
  SilentLogin();
  AwaitReply("login", {"SCSimulationLoginBack"}, &MainPanel::SilentLoginUnanswered,
             /*needsConnection=*/true, kLineFailTip);
}

void MainPanel::SilentLoginUnanswered() {
  loggingInToLine_ = false;
  // The new line took the connection but does not serve it.
  NetCenter::client().Close();
  LineChangeFailed();
}

void MainPanel::ChangeLineFail() {
  if (!lineChanging_) return;
  lineChanging_ = false;
  if (returningToLine_) {
    // The old line is out of reach as well: the page is given back and the
    // next request opens the disconnect box.
    returningToLine_ = false;
    eng::Log::Info("lobby: the previous line could not be reached either");
    UnlockLinePage();
    return;
  }
  Tip(kLineFailTip);
  LineChangeFailed();
}

void MainPanel::LineChangeFailed() {
  if (!currentLineIp_.empty() && currentLinePort_ != 0) {
    // The old connection is closed already: go back to the line the player
    // was on; the page stays locked until that connect's outcome.
    lineChanging_ = true;
    returningToLine_ = true;
    NetCenter::client().Connect(currentLineIp_, currentLinePort_, ServerKind::LogicServer);
    return;
  }
  UnlockLinePage();
}

void MainPanel::SilentLogin() {
  const std::optional<SavedAccount> saved = SavedAccount::Load();
  if (!saved) {
    eng::Log::Error("lobby: no saved account to log in with on the new line");
    return;
  }
  NetCenter::client().Send(proto::CSSimulationLogin{saved->account, saved->password});
}

void MainPanel::SCSimulationLoginBack(NetMsg& msg) {
  if (loggingInToLine_) {
    loggingInToLine_ = false;
    Tip(kLineOkTip);
    CloseSidePage(lineInfo);
    SetInteractable(eng::Ref<eng::UiButton>(ChildWidget<eng::UiButton>("LineInfo/CloseBtn")), true);
  }
  const proto::SCSimulationLoginBack back = proto::Read<proto::SCSimulationLoginBack>(msg);
  PlayerData::Instance().SetFromLogin(back.profile);
  ShowPanelInfo();
}

}  // namespace aero
