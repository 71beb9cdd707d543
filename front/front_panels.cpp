/*
 * Registers five panel types with PanelMgr and fills the hook slots that carry connection and
 * lobby events to the start screen and the lobby. Each hook looks its panel up at the moment of
 * the call, so it follows a screen that is closed and opened again.
 */
#include "front/front_panels.h"

#include "front/find_word_panel.h"
#include "front/login_panel.h"
#include "front/main_panel.h"
#include "front/protocol_panel.h"
#include "front/set_panel.h"
#include "services/screen_hooks.h"
#include "shell/panel_mgr.h"

namespace aero {

// The hook slots are assigned, not added to, so a second call replaces the lambdas with equal
// ones.
void RegisterFrontPanels() {
  PanelMgr::RegisterType<LoginPanel>();
  PanelMgr::RegisterType<MainPanel>();
  PanelMgr::RegisterType<SetPanel>();
  PanelMgr::RegisterType<FindWordPanel>();
  PanelMgr::RegisterType<ProtocolPanel>();
  // Each hook acts only while its screen is open.
  ScreenHooks::startScreen.NetConnectFailure = [] {
    // `instance` is empty until Init sets it, and an outcome arriving then is dropped.
    if (LoginPanel* screen = LoginPanel::instance.get()) screen->NetConnectFailure();
  };
  ScreenHooks::startScreen.NetConnectSucceed = [] {
    if (LoginPanel* screen = LoginPanel::instance.get()) screen->NetConnectSucceed();
  };
  ScreenHooks::lobby.ShowPanelInfo = [] {
    if (MainPanel* lobby = MainPanel::instance.get()) lobby->ShowPanelInfo();
  };
  ScreenHooks::lobby.SetNewMailTip = [] {
    if (MainPanel* lobby = MainPanel::instance.get()) lobby->SetNewMailTip();
  };
  ScreenHooks::lobby.ChangeLineFail = [] {
    if (MainPanel* lobby = MainPanel::instance.get()) lobby->ChangeLineFail();
  };
  ScreenHooks::lobby.ChangeLineSuccess = [] {
    if (MainPanel* lobby = MainPanel::instance.get()) lobby->ChangeLineSuccess();
  };
}

}  // namespace aero
