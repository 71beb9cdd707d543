#pragma once
// The connection's events as the app answers them: the fallback to a random
// downloaded address goes to the battle manager, the disconnect box to the
// message box, and the connect outcomes to the start screen's and the lobby's
// hooks (ScreenHooks). Installed on NetCenter::client() by InstallServices.
// Main thread only (the connection calls it from Poll and Send).
#include "net/net_events.h"

namespace aero {

class AppNetEvents : public NetEvents {
 public:
  // GameMrg::instance's RandomConnectAddress; when there is no manager, the
  // start screen's failure tip.
  void RandomConnectAddress() override;
  void ChangeLineFail() override;
  void NetConnectFailure() override;
  void NetConnectSucceed() override;
  void ChangeLineSuccess() override;
  // The message box: kDisconnectText, type kDisconnectBoxType (both buttons quit).
  void ShowDisconnectBox() override;
};

}  // namespace aero
