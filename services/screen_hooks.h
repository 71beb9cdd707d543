#pragma once
// What the app-wide services and the connection's events ask of the screens
// above them (the start screen and the lobby live in front/, which this layer
// cannot see). Each screen fills its hooks once, before the first frame; a
// hook is called whatever is on screen, so it checks itself whether its screen
// is open (LoginPanel::instance, MainPanel::instance) and does nothing when it
// is not. An empty hook does nothing. Main thread only.
#include <functional>

namespace aero {

struct ScreenHooks {
  using Hook = std::function<void()>;

  // The start screen.
  struct StartScreen {
    // A logic-server connect failed, or no downloaded address could be
    // tried: the tip "网络连接失败,请检查网络" and the buttons usable again.
    Hook NetConnectFailure;
    // A logic-server connect succeeded: the version check.
    Hook NetConnectSucceed;
  };
  // The lobby.
  struct Lobby {
    // The connect to a new line failed / succeeded.
    Hook ChangeLineFail;
    Hook ChangeLineSuccess;
    // The profile changed: refresh the player information.
    Hook ShowPanelInfo;
    // New mail arrived: the mark on the mail button.
    Hook SetNewMailTip;
  };

  ScreenHooks() = delete;

  static inline StartScreen startScreen;
  static inline Lobby lobby;

  static void Call(const Hook& hook) {
    if (hook) hook();
  }
  // A logic-server connect did not come about: the lobby first (line change
  // failed), then the start screen (failure tip).
  static void LogicConnectFailed() {
    Call(lobby.ChangeLineFail);
    Call(startScreen.NetConnectFailure);
  }
  // Empties every hook (tests).
  static void Reset() {
    startScreen = {};
    lobby = {};
  }
};

}  // namespace aero
