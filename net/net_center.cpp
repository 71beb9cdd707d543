#include "net/net_center.h"

#include "net/catalogue/service_msgs.h"

namespace aero {

NetClient& NetCenter::client() {
  static NetClient instance;
  return instance;
}

NetMsg NetCenter::MakeHeartbeat() {
  return proto::Build(proto::HeatBeat{});
}

}  // namespace aero
