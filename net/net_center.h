#pragma once
// Static holder of the process's one server connection, created on first use
// and never replaced; every sender reaches it as NetCenter::client().
#include "net/net_client.h"
#include "net/net_msg.h"

namespace aero {

class NetCenter {
 public:
  NetCenter() = delete;

  static NetClient& client();
  // A new message whose only field is the name "HeatBeat".
  static NetMsg MakeHeartbeat();
};

}  // namespace aero
