// The app-wide services of the battle manager: floating tips, the notice
// queue, the clock text, the fallback address and their message handlers.
#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "engine/assets/templates.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/random.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "net/catalogue/service_msgs.h"
#include "net/net_center.h"
#include "net/player_data.h"
#include "services/game_mrg.h"
#include "services/screen_hooks.h"
#include "shell/clock_text.h"
#include "shell/gd_info.h"
#include "shell/global_data.h"
#include "shell/panel_mgr.h"
#include "shell/root.h"
#include "shell/tip_panel.h"

namespace aero {
namespace {

bool UsablePort(int port) {
  return port >= 1 && port <= 65535;
}

void OpenTipBox(PanelArgs args) {
  if (PanelMgr* panels = PanelMgr::instance.get()) {
    panels->OpenPanel<TipPanel>("", std::move(args));
  } else {
    eng::Log::Error("no panel manager: the message box cannot open");
  }
}

}  // namespace

void GameMrg::XFTip(const std::string& text) {
  eng::SceneObject* parent = TipUnitTrf.get();
  if (!parent) {
    eng::Log::Error("floating tip without its parent \"Tips\": " + text);
    return;
  }
  const std::string shownName = std::string(kTipTemplate) + "(Clone)";
  for (size_t i = 0; i < parent->childCount(); ++i) {
    eng::SceneObject* tip = parent->child(i);
    if (!tip->ownActive() || tip->destroyRequested() || tip->name() != shownName) continue;
    const eng::UiRect* rect = eng::RectOf(*tip);
    const float height = rect ? rect->height() : 0;
    const eng::Vector3 at = tip->transform().localPosition();
    tip->transform().SetLocalPosition({at.x, at.y + height - 2, 0});
  }
  eng::SceneObject* tip = eng::Templates::Copy(TipUnit, parent);
  if (!tip) return;  // the template loader logged why
  eng::SceneObject* label = tip->Find("Text");
  eng::UiText* widget = label ? label->Get<eng::UiText>() : nullptr;
  if (!widget) {
    eng::Log::Error("floating tip template without its text \"Text\"");
    eng::Destroy(tip);
    return;
  }
  widget->SetText(text);
  tip->SetOwnActive(true);
}

void GameMrg::OpenNextNotice() {
  if (GlobalData::noticeList.empty() || GlobalData::isNoticeShowing) return;
  eng::SceneObject* parent = Tip.get();
  if (!parent) {
    eng::Log::Error("no parent for the notice strips");
    return;
  }
  eng::SceneObject* strip = eng::Templates::Copy(kNoticeTemplate, parent);
  if (!strip) return;  // the template loader logged why
  GDInfo* info = strip->Get<GDInfo>();
  if (!info) {
    eng::Log::Error("notice strip template without its GDInfo");
    eng::Destroy(strip);
    return;
  }
  info->StartMove(GlobalData::noticeList.front());
  if (!GlobalData::isNoticeShowing) eng::Destroy(strip);  // it could not start
}

std::string GameMrg::RetTime_Val(int64_t seconds) {
  return ClockText(seconds);
}

void GameMrg::RandomConnectAddress() {
  const Root* root = Root::instance.get();
  if (root && !root->addresseList.empty()) {
    const int count = static_cast<int>(root->addresseList.size());
    const int index = eng::Random::Range(0, count);
    if (index >= 0 && index < count) {
      const ServerAddress& pick = root->addresseList[static_cast<size_t>(index)];
      if (pick.Usable()) {
        NetClient& client = NetCenter::client();
        client.Close();
        client.Connect(pick.ip, pick.port, ServerKind::LogicServer);
        return;
      }
    }
  }
  ScreenHooks::Call(ScreenHooks::startScreen.NetConnectFailure);
}

void GameMrg::SCErrorTip(NetMsg& msg) {
  const auto tip = proto::Read<proto::SCErrorTip>(msg);
  if (tip.tipMode == 0) {
    XFTip(tip.errorText);
  } else {
    OpenTipBox({tip.errorText});
  }
}

void GameMrg::SCBehaviorAffirm(NetMsg& msg) {
  auto affirm = proto::Read<proto::SCBehaviorAffirm>(msg);
  std::vector<int> args(affirm.affirmArgs.begin(), affirm.affirmArgs.end());
  OpenTipBox({affirm.tipText, affirm.tipType, std::move(args)});
}

void GameMrg::SCPlayerDateChange(NetMsg& msg) {
  const auto change = proto::Read<proto::SCPlayerDateChange>(msg);
  PlayerData& profile = PlayerData::Instance();
  if (change.changeKind == 2) {
    profile.SetGold(change.gold);
    profile.SetFlyMinutes(change.flyMinutes);
    profile.SetRankName(change.rankName);
  } else if (change.changeKind == 1) {
    profile.SetGold(change.gold);
  } else {
    return;
  }
  ScreenHooks::Call(ScreenHooks::lobby.ShowPanelInfo);
}

void GameMrg::SCNewMail(NetMsg& /*msg*/) {
  HasNewMail = true;
  PlaySound(kNewMailSound);
  XFTip(kNewMailText);
  ScreenHooks::Call(ScreenHooks::lobby.SetNewMailTip);
}

void GameMrg::SystemBroadBack(NetMsg& msg) {
  GlobalData::noticeList.push_back(proto::Read<proto::SCSystemBroad>(msg).broadcastText);
  OpenNextNotice();
}

// The load-balance server's answer moves the session to the logic server it
// names. Only that server may do so: on any other connection the message is
// ignored, so that a stray one cannot take the session (and the saved
// password of the next login) to another host. An answer without a host or a
// valid port ends the balance connection as a failed logic connect would.
void GameMrg::SCServerInfo(NetMsg& msg) {
  const auto info = proto::Read<proto::SCServerInfo>(msg);
  NetClient& client = NetCenter::client();
  if (client.GetServerKind() != ServerKind::BalancServer) {
    eng::Log::Info("SCServerInfo ignored: not on the load-balance connection");
    return;
  }
  client.Close();
  if (info.host.empty() || !UsablePort(info.port)) {
    eng::Log::Error("SCServerInfo names no usable logic server: \"" + info.host + "\" port " +
                    std::to_string(info.port));
    ScreenHooks::LogicConnectFailed();
    return;
  }
  client.Connect(info.host, info.port, ServerKind::LogicServer);
}

}  // namespace aero
