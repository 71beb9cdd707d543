#pragma once
// The stand-in game server: a load-balance port that names its first line's
// port, and one logic port per server line with the account, lobby and fight
// handlers (the lobby and the fights live in FightHost, ticked by the loop; a
// player may move between lines). One thread runs everything in a poll loop; a
// client that sends a bad frame, stops reading its replies or sends no
// complete message within the idle time-out is disconnected and the others go
// on; one address may hold only so many connections at once, all connections
// together only so many bytes of unfinished frames, and one address may fail
// only so many logins in a while. A log line that repeats is written once
// per key, then counted.
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "net/net_msg.h"
#include "tools/devserver/accounts.h"
#include "tools/devserver/address_list_server.h"
#include "tools/devserver/dev_handlers.h"
#include "tools/devserver/dev_options.h"
#include "tools/devserver/dev_session.h"
#include "tools/devserver/fight_host.h"
#include "tools/devserver/repeat_log.h"

namespace aero::devserver {

// Where the server's two kinds of lines go: `say` for the machine-readable
// lines of stdout (ports, verification codes), `warn` for the log of stderr.
struct DevOutput {
  std::function<void(std::string_view line)> say;
  std::function<void(std::string_view line)> warn;
};

class DevServer {
 public:
  DevServer(DevOptions options, DevOutput output);
  ~DevServer();  // closes every socket
  DevServer(const DevServer&) = delete;
  DevServer& operator=(const DevServer&) = delete;

  // Loads the accounts and starts listening on both ports. False with `error`
  // set when the accounts file is unreadable or a port cannot be opened.
  bool Open(std::string& error);
  // The ports listened on (the chosen ones when 0 was asked); 0 before Open.
  // LogicPort is the first line's.
  int BalancePort() const { return balancePort_; }
  int LogicPort() const { return LinePort(1); }
  // The port of line 1 to LineCount(); 0 for any other line.
  int LinePort(int32_t line) const;
  // The address list's HTTPS port; 0 when it is not served.
  int AddressListPort() const { return addressList_.Port(); }
  int32_t LineCount() const { return static_cast<int32_t>(lineFds_.size()); }
  // "devserver balance=<port> logic=<port> lines=<port>,<port>,...", then
  // " addresses=<port>" when the address list is served.
  std::string PortLine() const;

  // Serves until Stop. Call after a successful Open, from one thread.
  void Run();
  // Makes Run return soon. Any thread; safe in a signal handler.
  void Stop();

  // For the handlers.
  const DevOptions& Options() const { return options_; }
  AccountStore& Accounts() { return accounts_; }
  FightHost& Fights() { return fights_; }
  // The logic-port session logged in as `userId`, or null.
  DevSession* FindPlayer(int32_t userId);
  // The logic host as "SCServerInfo" names it ("<address>&&ipv6" for IPv6).
  // Listening on a wildcard address, the address `session` reached.
  std::string LogicHostForClients() const;
  std::string LogicHostForClients(const DevSession& session) const;
  void Say(std::string_view line) const;
  void Warn(std::string_view line) const;
  // Warn, but a line of a key already written is only counted (RepeatLog).
  void WarnOnce(std::string_view key, std::string_view line);

  // Failed logins: the most one address may fail within kLoginWindow; past
  // it a login is refused before its password is looked at.
  static constexpr int kMaxFailedLogins = 5;
  static constexpr std::chrono::seconds kLoginWindow{30};
  bool LoginAllowed(const DevSession& session);
  void LoginFailed(const DevSession& session);
  // Most bytes of unfinished frames all connections may hold together; the
  // connection whose read passes it is disconnected.
  static constexpr size_t kMaxPartialBytes = size_t{32} * 1024 * 1024;
  // "client <id> (<port>)", the prefix of every log line about a connection.
  static std::string Describe(const DevSession& session);

 private:
  void Accept(int listenFd, DevPort port, int32_t line);
  void ReadFrom(DevSession& session);
  void Handle(DevSession& session, NetMsg& message);
  void Flush(DevSession& session);
  void CloseSession(DevSession& session);
  void CloseIdleSessions();
  size_t PartialBytes() const;

  DevOptions options_;
  DevOutput output_;
  AccountStore accounts_;
  FightHost fights_;
  HandlerTable balanceHandlers_;
  HandlerTable logicHandlers_;

  RepeatLog repeats_;
  AddressListServer addressList_;
  struct Failures {
    int count = 0;
    std::chrono::steady_clock::time_point since;
  };
  std::map<std::string, Failures, std::less<>> failedLogins_;  // by client address

  // How often running research is looked at, to finish it in time.
  static constexpr std::chrono::seconds kResearchCheck{1};
  std::chrono::steady_clock::time_point lastResearchCheck_;

  int balanceFd_ = -1;
  int balancePort_ = 0;
  std::vector<int> lineFds_;  // line 1 first
  std::vector<int> linePorts_;
  int wakeFds_[2] = {-1, -1};
  std::atomic<bool> stopping_{false};
  int nextSessionId_ = 1;
  std::vector<std::unique_ptr<DevSession>> sessions_;
};

// Text from a client made safe for one log line: control characters and "\"
// become \xNN escapes, and text past kMaxPrintable bytes is cut (the count of
// bytes left out is said).
inline constexpr size_t kMaxPrintable = 200;
std::string Printable(std::string_view text);

}  // namespace aero::devserver
