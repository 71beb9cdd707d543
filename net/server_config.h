#pragma once
// The load-balance server's address. The host is a deployment setting (the
// build option AEROLARK_BALANCE_HOST, or "--balance HOST:PORT" on the command
// line); the port is 8888 unless given there too.
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace aero {

class ServerConfig {
 public:
  static constexpr int kDefaultPort = 8888;

  // The configuration of the run, created on first use.
  static ServerConfig& Instance();

  const std::string& GetHost() const { return host; }
  int GetPort() const { return port; }

  // A dotted IPv4 address or a host name; an IPv6 address carries the tag
  // "&&ipv6" (for example "::1&&ipv6").
  std::string host;
  int port = kDefaultPort;
};

struct BalanceAddress {
  std::string host;
  int port = ServerConfig::kDefaultPort;
};

// Parses "HOST:PORT": the port is the decimal after the last ':' (1 to 65535),
// the host everything before it and not empty. "[ADDR]:PORT" with an IPv6
// literal gives the host "ADDR&&ipv6". A host with ':' that is neither in
// brackets nor tagged "&&ipv6" is refused, as is anything else malformed.
std::optional<BalanceAddress> ParseBalanceAddress(std::string_view text);

// Looks for "--balance HOST:PORT" among the program's arguments (without the
// program name) and, when found, stores it in ServerConfig::Instance(). Returns
// false and logs when the option lacks its value or the value is malformed;
// the configuration is then left as it was. Other arguments are ignored.
bool ApplyServerArguments(std::span<const std::string_view> args);

}  // namespace aero
