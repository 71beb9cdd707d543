#pragma once
// What the server connection asks of the screens and the battle manager. The
// connection calls these on the main thread only, from NetClient::Poll and
// NetClient::Send; the app installs an implementation that forwards to the
// start screen, the lobby, the battle manager and the message box (each one
// only while it is open). The defaults do nothing, so the connection works on
// its own in tests and tools.
namespace aero {

struct NetEvents {
  // The message box that both connection-loss cases open, and its type code
  // (both buttons quit).
  static constexpr const char* kDisconnectText = "您已与服务器断开连接\n请检查您的网络";
  static constexpr int kDisconnectBoxType = -2;

  virtual ~NetEvents() = default;

  // The load-balance server could not be reached: try a downloaded address.
  virtual void RandomConnectAddress() {}
  // A logic-server connect failed: first the lobby is told (line change
  // failed), then the start screen (failure tip, buttons usable again).
  virtual void ChangeLineFail() {}
  virtual void NetConnectFailure() {}
  // A logic-server connect succeeded: first the start screen (version check),
  // then the lobby (silent re-login after a line change).
  virtual void NetConnectSucceed() {}
  virtual void ChangeLineSuccess() {}
  // A send found the connection down, or a send failed: open the message box
  // with kDisconnectText and kDisconnectBoxType.
  virtual void ShowDisconnectBox() {}
};

}  // namespace aero
