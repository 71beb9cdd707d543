/*
 * Forwards each connection event to whatever can answer it at that moment: the battle manager, the
 * panel manager or a screen hook. Both managers are looked up on every call and no state is kept
 * here, so an event that finds its manager absent is logged.
 */
#include "services/app_net_events.h"

#include <string>
#include <variant>

#include "engine/core/log.h"
#include "services/game_mrg.h"
#include "services/screen_hooks.h"
#include "shell/panel_mgr.h"
#include "shell/tip_panel.h"

namespace aero {

void AppNetEvents::RandomConnectAddress() {
  if (GameMrg* mrg = GameMrg::instance.get()) {
    mrg->RandomConnectAddress();
  } else {
    eng::Log::Error("no battle manager: no downloaded address can be tried");
    ScreenHooks::Call(ScreenHooks::startScreen.NetConnectFailure);
  }
}

void AppNetEvents::ChangeLineFail() {
  ScreenHooks::Call(ScreenHooks::lobby.ChangeLineFail);
}

void AppNetEvents::NetConnectFailure() {
  ScreenHooks::Call(ScreenHooks::startScreen.NetConnectFailure);
}

void AppNetEvents::NetConnectSucceed() {
  ScreenHooks::Call(ScreenHooks::startScreen.NetConnectSucceed);
}

void AppNetEvents::ChangeLineSuccess() {
  ScreenHooks::Call(ScreenHooks::lobby.ChangeLineSuccess);
}

void AppNetEvents::ShowDisconnectBox() {
  PanelMgr* panels = PanelMgr::instance.get();
  if (!panels) {
    eng::Log::Error("no panel manager: the disconnect box cannot open");
    return;
  }
  // The third field is the slot where GameMrg::SCBehaviorAffirm passes its list of ints; monostate
  // marks it as empty here.
  panels->OpenPanel<TipPanel>("",
                              {std::string(kDisconnectText), kDisconnectBoxType, std::monostate{}});
}

}  // namespace aero
