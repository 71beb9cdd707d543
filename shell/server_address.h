#pragma once
// One downloaded logic-server address, as the address list gives it.
#include <string>

namespace aero {

struct ServerAddress {
  std::string ip;  // host name or address, untrimmed
  int port = 0;

  // Worth connecting to: a host and a port of 1 to 65535. The list keeps
  // unusable entries; whoever picks one checks this first.
  bool Usable() const { return !ip.empty() && port >= 1 && port <= 65535; }
  bool operator==(const ServerAddress&) const = default;
};

}  // namespace aero
