#pragma once
// The stand-in game server: a load-balance port that names its own logic port,
// and the logic port with the account handlers. One thread runs everything in
// a poll loop; a client that sends a bad frame, stops reading its replies or
// stays silent past the idle time-out is disconnected and the others go on;
// one address may hold only so many connections at once.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "net/net_msg.h"
#include "tools/devserver/accounts.h"
#include "tools/devserver/dev_handlers.h"
#include "tools/devserver/dev_options.h"
#include "tools/devserver/dev_session.h"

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
  int BalancePort() const { return balancePort_; }
  int LogicPort() const { return logicPort_; }
  // "devserver balance=<port> logic=<port>".
  std::string PortLine() const;

  // Serves until Stop. Call after a successful Open, from one thread.
  void Run();
  // Makes Run return soon. Any thread; safe in a signal handler.
  void Stop();

  // For the handlers.
  const DevOptions& Options() const { return options_; }
  AccountStore& Accounts() { return accounts_; }
  // The logic host as "SCServerInfo" names it ("<address>&&ipv6" for IPv6).
  // Listening on a wildcard address, the address `session` reached.
  std::string LogicHostForClients() const;
  std::string LogicHostForClients(const DevSession& session) const;
  void Say(std::string_view line) const;
  void Warn(std::string_view line) const;
  // "client <id> (<port>)", the prefix of every log line about a connection.
  static std::string Describe(const DevSession& session);

 private:
  void Accept(int listenFd, DevPort port);
  void ReadFrom(DevSession& session);
  void Handle(DevSession& session, NetMsg& message);
  void Flush(DevSession& session);
  void CloseSession(DevSession& session);
  void CloseIdleSessions();

  DevOptions options_;
  DevOutput output_;
  AccountStore accounts_;
  HandlerTable balanceHandlers_;
  HandlerTable logicHandlers_;

  int balanceFd_ = -1;
  int logicFd_ = -1;
  int balancePort_ = 0;
  int logicPort_ = 0;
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
