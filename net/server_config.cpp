/*
 * Provides the load-balance server's address: a default set at build time that one command-line
 * option can replace. ApplyServerArguments finds the option, has ParseBalanceAddress check its
 * value, and stores host and port only when both are valid. The first "--balance" decides the
 * result; a later one is not looked at.
 */
#include "net/server_config.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <charconv>
#include <utility>

#include "engine/core/log.h"

#ifndef AEROLARK_BALANCE_HOST
#define AEROLARK_BALANCE_HOST "127.0.0.1"
#endif

namespace aero {

ServerConfig& ServerConfig::Instance() {
  static ServerConfig config{AEROLARK_BALANCE_HOST, kDefaultPort};
  return config;
}

std::optional<BalanceAddress> ParseBalanceAddress(std::string_view text) {
  const size_t colon = text.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  std::string host(text.substr(0, colon));
  constexpr std::string_view kV6Tag = "&&ipv6";
  if (host.front() == '[') {
    // "[ADDR]:PORT": an IPv6 literal, connected to over IPv6.
    if (host.size() < 3 || host.back() != ']') return std::nullopt;
    // inet_pton takes the bare literal, so the brackets come off first and the tag goes on after
    // the check: "[::1]:9000" gives host "::1&&ipv6" and port 9000.
    host = host.substr(1, host.size() - 2);
    in6_addr parsed{};
    if (::inet_pton(AF_INET6, host.c_str(), &parsed) != 1) return std::nullopt;
    host += kV6Tag;
  } else if (host.find(':') != std::string::npos && !std::string_view(host).ends_with(kV6Tag)) {
    return std::nullopt;  // a bare IPv6 address: where would its port start?
  }
  std::string_view digits = text.substr(colon + 1);
  // At most five digits, so the value cannot overflow an int.
  if (digits.empty() || digits.size() > 5) return std::nullopt;
  int port = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
  // from_chars stops without an error at the first character that is no digit, so "88x" is caught
  // only by comparing end.
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  if (port < 1 || port > 65535) return std::nullopt;
  return BalanceAddress{std::move(host), port};
}

bool ApplyServerArguments(std::span<const std::string_view> args) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] != "--balance") continue;
    if (i + 1 >= args.size()) {
      eng::Log::Error("--balance needs HOST:PORT");
      return false;
    }
    const std::optional<BalanceAddress> address = ParseBalanceAddress(args[i + 1]);
    if (!address) {
      eng::Log::Error("--balance: not HOST:PORT (an IPv6 address in brackets, [ADDR]:PORT): " +
                      std::string(args[i + 1]).substr(0, 256));
      return false;
    }
    ServerConfig& config = ServerConfig::Instance();
    config.host = address->host;
    config.port = address->port;
    return true;
  }
  return true;
}

}  // namespace aero
