#include "tools/devserver/dev_options.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <charconv>
#include <cstdlib>
#include <optional>

#include "tools/devserver/accounts.h"

namespace aero::devserver {
namespace {

std::optional<int> ParsePort(std::string_view text) {
  int port = -1;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (port < 0 || port > 65535) return std::nullopt;
  return port;
}

std::optional<int> ParseCount(std::string_view text) {
  int value = -1;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Settings a client hears back verbatim must not break a line or a field.
bool IsPlainText(std::string_view text) {
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) return false;
  }
  return true;
}

std::optional<int> ParseCount(std::string_view text, int low, int high) {
  int value = -1;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < low || value > high) return std::nullopt;
  return value;
}

// A numeric IPv4 or IPv6 address; `wildcard` tells whether it is 0.0.0.0 or ::.
bool IsNumericAddress(const std::string& text, bool& wildcard) {
  in_addr v4{};
  in6_addr v6{};
  if (::inet_pton(AF_INET, text.c_str(), &v4) == 1) {
    wildcard = v4.s_addr == INADDR_ANY;
    return true;
  }
  if (::inet_pton(AF_INET6, text.c_str(), &v6) == 1) {
    wildcard = IN6_IS_ADDR_UNSPECIFIED(&v6);
    return true;
  }
  return false;
}

}  // namespace

ParsedOptions ParseDevOptions(std::span<const std::string_view> args) {
  ParsedOptions out;
  out.options.accountsFile = DefaultAccountsFile();
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view name = args[i];
    if (name == "-h" || name == "--help") {
      out.help = true;
      continue;
    }
    if (name == "--listen-any") {
      out.options.listenAny = true;
      continue;
    }
    std::optional<std::string_view> value;
    if (const size_t eq = name.find('='); name.starts_with("--") && eq != std::string_view::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    const bool known = name == "--balance-port" || name == "--logic-port" || name == "--host" ||
                       name == "--notice" || name == "--code" || name == "--update-url" ||
                       name == "--accounts" || name == "--fight-seconds" ||
                       name == "--match-size" || name == "--match-wait" || name == "--lines" ||
                       name == "--address-list-port" || name == "--address-list-cert" ||
                       name == "--idle-timeout" || name == "--max-per-address";
    if (!known) {
      out.error = "unknown option " + std::string(name);
      return out;
    }
    if (!value) {
      if (i + 1 >= args.size()) {
        out.error = std::string(name) + " needs a value";
        return out;
      }
      value = args[++i];
    }
    const std::string text(*value);
    DevOptions& o = out.options;
    if (name == "--balance-port" || name == "--logic-port") {
      const std::optional<int> port = ParsePort(text);
      if (!port) {
        out.error = std::string(name) + " takes a port from 0 to 65535, not \"" + text + "\"";
        return out;
      }
      (name == "--balance-port" ? o.balancePort : o.logicPort) = *port;
    } else if (name == "--host") {
      bool wildcard = false;
      if (!IsPlainText(text) || !IsNumericAddress(text, wildcard)) {
        out.error = "--host takes a numeric IPv4 or IPv6 address";
        return out;
      }
      o.host = text;
    } else if (name == "--idle-timeout") {
      const std::optional<int> seconds = ParseCount(text, 0, 86400);
      if (!seconds) {
        out.error = "--idle-timeout takes seconds from 0 (no limit) to 86400";
        return out;
      }
      o.idleSeconds = *seconds;
    } else if (name == "--address-list-port") {
      const std::optional<int> port = ParsePort(text);
      if (!port) {
        out.error = "--address-list-port takes a port from 0 to 65535, not \"" + text + "\"";
        return out;
      }
      o.addressListPort = *port;
    } else if (name == "--address-list-cert") {
      if (text.empty()) {
        out.error = "--address-list-cert takes a file name";
        return out;
      }
      o.addressListCert = text;
    } else if (name == "--lines") {
      const std::optional<int> count = ParseCount(text, 1, kMaxLines);
      if (!count) {
        out.error = "--lines takes a count from 1 to " + std::to_string(kMaxLines);
        return out;
      }
      o.lines = *count;
    } else if (name == "--max-per-address") {
      const std::optional<int> count = ParseCount(text, 1, 4096);
      if (!count) {
        out.error = "--max-per-address takes a count from 1 to 4096";
        return out;
      }
      o.maxPerAddress = *count;
    } else if (name == "--notice") {
      o.notice = text;
    } else if (name == "--update-url") {
      if (!text.starts_with("https://") || text.size() <= 8 || !IsPlainText(text)) {
        out.error = "--update-url takes an https:// address";
        return out;
      }
      o.updateUrl = text;
    } else if (name == "--code") {
      if (text.empty() || !IsStorableText(text)) {
        out.error = "--code takes a short text without control characters";
        return out;
      }
      o.code = text;
    } else if (name == "--fight-seconds" || name == "--match-size" || name == "--match-wait") {
      const std::optional<int> number = ParseCount(text);
      const int low = name == "--match-wait" ? 0 : 1;
      const int high = name == "--match-size" ? kMaxMatchSize : 24 * 3600;
      if (!number || *number < low || *number > high) {
        out.error = std::string(name) + " takes a whole number from " + std::to_string(low) +
                    " to " + std::to_string(high) + ", not \"" + text + "\"";
        return out;
      }
      if (name == "--fight-seconds") o.fightSeconds = *number;
      if (name == "--match-size") o.matchSize = *number;
      if (name == "--match-wait") o.matchWait = *number;
    } else {
      if (text.empty()) {
        out.error = "--accounts takes a file name";
        return out;
      }
      o.accountsFile = text;
    }
  }
  if (const DevOptions& o = out.options; o.balancePort != 0 && o.logicPort != 0 &&
                                         o.balancePort >= o.logicPort &&
                                         o.balancePort < o.logicPort + o.lines) {
    out.error = "--balance-port must differ from the lines' ports (--logic-port and the " +
                std::to_string(out.options.lines - 1) + " after it)";
  }
  bool wildcard = false;
  const DevOptions& o = out.options;
  if (out.error.empty() && (o.addressListPort >= 0) != !o.addressListCert.empty()) {
    out.error = "--address-list-port and --address-list-cert go together";
  }
  if (out.error.empty() && o.addressListPort >= 0 && IsNumericAddress(o.host, wildcard) &&
      wildcard) {
    out.error = "the address list names --host to clients: give a specific address";
  }
  if (out.error.empty() && IsNumericAddress(out.options.host, wildcard) && wildcard &&
      !out.options.listenAny) {
    out.error =
        "--host " + out.options.host + " listens on every interface; give --listen-any to mean it";
  }
  return out;
}

std::filesystem::path DefaultAccountsFile() {
  const std::filesystem::path tail = std::filesystem::path("aerolark-devserver") / "accounts.tsv";
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
    return std::filesystem::path(xdg) / tail;
  }
  if (const char* home = std::getenv("HOME"); home && *home == '/') {
    return std::filesystem::path(home) / ".local" / "share" / tail;
  }
  return std::filesystem::path("devserver-data") / "accounts.tsv";
}

std::string DevUsage() {
  return "Usage: aerolark-devserver [options]\n"
         "\n"
         "A local stand-in for the game servers, for trying the client by hand and for\n"
         "tests. It is a development stand-in, not a game server: accounts live in a\n"
         "local file, the verification code is a fixed setting printed here instead of\n"
         "sent by SMS, and nothing about it is meant to face the internet.\n"
         "\n"
         "It listens on the load-balance port, which answers \"CSServerInfo\" with the\n"
         "first line's port, and on one logic port per server line; each answers the version "
         "check, login, verification\n"
         "code and registration (phone and guest), password recovery and change,\n"
         "the lobby's rooms and quick matching, and hosts fights: it relays each\n"
         "player's flight to the others, keeps the score and ends a fight after its\n"
         "fight time; its line page lists the lines, and a player may move between\n"
         "them. Once every port listens it prints\n"
         "  devserver balance=<port> logic=<port> lines=<port>,<port>,...\n"
         "on stdout; each verification code request prints\n"
         "  devserver sms mobile=<mobile> code=<code>\n"
         "Everything else (unknown messages, bad frames, logins) is logged on stderr.\n"
         "\n"
         "Options:\n"
         "  --balance-port N  load-balance port (default 8888; 0 = any free port)\n"
         "  --logic-port N    first line's logic port (default 8889; the other lines\n"
         "                    take the ports after it; 0 = any free ports)\n"
         "  --lines N         server lines, 1 to 3 (default 3)\n"
         "  --host ADDRESS    numeric address both ports listen on and that\n"
         "                    \"SCServerInfo\" names to clients (default 127.0.0.1)\n"
         "  --listen-any      allows --host 0.0.0.0 or ::; clients are then told the\n"
         "                    address their connection reached\n"
         "  --idle-timeout S  closes a connection silent for S seconds (default 60;\n"
         "                    0 = never)\n"
         "  --max-per-address N  most connections at once from one address (default 16)\n"
         "  --address-list-port N  also serves the address list (its lines, as\n"
         "                    https://<host>:N/LarkAddress/AddressText.txt) with a\n"
         "                    throw-away certificate made at start-up (0 = any free port)\n"
         "  --address-list-cert FILE  where that certificate is written, for the\n"
         "                    client's --ca-file (needed with --address-list-port)\n"
         "  --notice TEXT     notice shown by the version check (default: none)\n"
         "  --code CODE       verification code of phone registration (default 1234)\n"
         "  --update-url URL  the version check asks every client to update from this\n"
         "                    https:// address (default: no update)\n"
         "  --accounts FILE   accounts file (default\n"
         "                    $XDG_DATA_HOME/aerolark-devserver/accounts.tsv or\n"
         "                    ~/.local/share/aerolark-devserver/accounts.tsv);\n"
         "                    it keeps a salted hash of each password, never the password\n"
         "  --fight-seconds N fight time of every fight (default 180)\n"
         "  --match-size N    fighters of a quick match, computer pilots filling the\n"
         "                    places no player takes (default 4, at most 16)\n"
         "  --match-wait N    seconds a quick match waits for more players (default 2)\n"
         "  -h, --help        this text\n";
}

}  // namespace aero::devserver
