/*
 * Accepts clients on one balance port and several logic ports and serves them all from a single
 * poll loop. Open loads the accounts and binds the sockets, then Run repeats one round: accept,
 * read, handle, tick the fights, flush, close. Bytes read go through a session's splitter into
 * whole messages, which Handle looks up by name in the table of the port they came in on. Replies
 * gather in the session's outgoing buffer until Flush sends them. Code inside a round only marks a
 * session as closing; the socket is closed and the session erased at the round's end, so
 * references stay valid until then.
 */
#include "tools/devserver/dev_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "tools/devserver/account_progress.h"

namespace aero::devserver {
namespace {

// Most connections served at once; while full, new ones wait in the backlog.
constexpr size_t kMaxSessions = 256;
// With no traffic at all the loop still makes about 20 rounds a second (1000 / 50).
constexpr int kTickMilliseconds = 50;

// Listens on host:port (port 0: any free one). Returns the socket, or -1 with
// `error` set; `bound` receives the port.
int Listen(const std::string& host, int port, int& bound, std::string& error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV | AI_PASSIVE;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (const int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found); rc != 0) {
    error = "cannot resolve " + host + ": " + ::gai_strerror(rc);
    return -1;
  }
  int fd = -1;
  error = "cannot listen on " + host + ":" + service;
  // Takes the first address that both binds and listens. A failed one is closed and fd goes back
  // to -1, so after the loop fd alone tells whether any worked, and error keeps the last reason.
  for (addrinfo* a = found; a; a = a->ai_next) {
    fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0 && ::listen(fd, 64) == 0) break;
    // The text is built before close, which may change errno.
    error = "cannot listen on " + host + ":" + service + ": " + std::strerror(errno);
    ::close(fd);
    fd = -1;
  }
  ::freeaddrinfo(found);
  if (fd < 0) return -1;
  // Asks the socket itself for its port: when 0 was requested, only the system knows which one it
  // chose.
  sockaddr_storage addr{};
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  bound = ntohs(addr.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port
                                           : reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
  // Wipes the text set before the loop or by an address that failed before this one worked.
  error.clear();
  return fd;
}

const char* PortName(DevPort port) {
  return port == DevPort::Balance ? "balance" : "logic";
}

}  // namespace

// A text of 250 bytes gives its first 200 and then "...(50 more bytes)"; a tab comes out as \x09.
// Bytes from 0x80 up pass unchanged, so UTF-8 text stays readable.
std::string Printable(std::string_view text) {
  const size_t cut = text.size() > kMaxPrintable ? text.size() - kMaxPrintable : 0;
  text = text.substr(0, kMaxPrintable);
  std::string out;
  out.reserve(text.size() + 32);
  for (char c : text) {
    // Where char is signed, bytes from 0x80 up would be negative and count as below 0x20 without
    // this cast.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f || c == '\\') {
      // Room for the backslash, the x, two hex digits and the closing null.
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02x", u);
      out += escape;
    } else {
      out.push_back(c);
    }
  }
  if (cut > 0) out += "...(" + std::to_string(cut) + " more bytes)";
  return out;
}

// The members are built in the order the class declares them, so options_ and accounts_ are ready
// when fights_ takes them. The callbacks reach repeats_ and sessions_, which are built later, so
// they must not be called while fights_ is being constructed.
DevServer::DevServer(DevOptions options, DevOutput output)
    : options_(std::move(options)),
      output_(std::move(output)),
      accounts_(options_.accountsFile),
      fights_(
          options_, accounts_, [this](int32_t userId) { return FindPlayer(userId); },
          [this](std::string_view key, std::string_view line) {
            // An empty key asks for the line to be written each time, with no counting of repeats.
            if (key.empty()) {
              Warn(line);
            } else {
              WarnOnce(key, line);
            }
          },
          [this](DevSession& player, proto::SCFightEnd& end) { RewardFight(*this, player, end); }),
      balanceHandlers_(BalanceHandlers()),
      logicHandlers_(LogicHandlers()),
      repeats_([this](std::string_view line) { Warn(line); }) {}

// Descriptors are plain ints that nothing else releases. This also cleans up after an Open that
// failed half-way, where those never opened are still -1.
DevServer::~DevServer() {
  addressList_.Stop();
  for (auto& s : sessions_) ::close(s->fd);
  for (int fd : {balanceFd_, wakeFds_[0], wakeFds_[1]}) {
    if (fd >= 0) ::close(fd);
  }
  for (int fd : lineFds_) ::close(fd);
}

bool DevServer::Open(std::string& error) {
  if (!accounts_.Load(error)) return false;
  if (::pipe2(wakeFds_, O_CLOEXEC | O_NONBLOCK) != 0) {
    error = std::string("cannot make the wake pipe: ") + std::strerror(errno);
    return false;
  }
  balanceFd_ = Listen(options_.host, options_.balancePort, balancePort_, error);
  if (balanceFd_ < 0) return false;
  // With logicPort 8889 and 3 lines the ports asked for are 8889, 8890 and 8891.
  for (int line = 1; line <= options_.lines; ++line) {
    // Fixed ports follow the first line's one by one; 0 lets each be chosen.
    const int asked = options_.logicPort == 0 ? 0 : options_.logicPort + line - 1;
    int bound = 0;
    const int fd = Listen(options_.host, asked, bound, error);
    if (fd < 0) return false;
    // Both vectors grow together: LineCount measures lineFds_, and LinePort uses that count as the
    // bound for indexing linePorts_.
    lineFds_.push_back(fd);
    linePorts_.push_back(bound);
  }
  if (options_.addressListPort < 0) return true;
  // Every line, as the client's fallback picks one of them.
  std::string body;
  for (int port : linePorts_) {
    body += (body.empty() ? "" : "+") + LogicHostForClients() + "_" + std::to_string(port);
  }
  if (!addressList_.Open(options_.host, options_.addressListPort, options_.addressListCert,
                         std::move(body), error)) {
    return false;
  }
  addressList_.Start();
  return true;
}

int DevServer::LinePort(int32_t line) const {
  if (line < 1 || line > LineCount()) return 0;
  return linePorts_[static_cast<size_t>(line - 1)];
}

// With the default options the text is "devserver balance=8888 logic=8889 lines=8889,8890,8891".
std::string DevServer::PortLine() const {
  std::string text = "devserver balance=" + std::to_string(balancePort_) +
                     " logic=" + std::to_string(LogicPort()) + " lines=";
  for (size_t i = 0; i < linePorts_.size(); ++i) {
    text += (i ? "," : "") + std::to_string(linePorts_[i]);
  }
  if (AddressListPort() > 0) text += " addresses=" + std::to_string(AddressListPort());
  return text;
}

namespace {

// The client takes "<address>&&ipv6" for an IPv6 connect.
std::string ForClients(const std::string& address) {
  // A numeric IPv6 address contains a colon and a numeric IPv4 address does not, so this test is
  // enough to tell them apart.
  if (address.find(':') != std::string::npos) return address + "&&ipv6";
  return address;
}

// The numeric address of one end of a connection (no port); empty on failure.
std::string AddressOf(int fd, bool local) {
  sockaddr_storage addr{};
  socklen_t len = sizeof addr;
  auto* any = reinterpret_cast<sockaddr*>(&addr);
  if ((local ? ::getsockname(fd, any, &len) : ::getpeername(fd, any, &len)) != 0) return {};
  char text[INET6_ADDRSTRLEN] = {};
  const void* raw =
      addr.ss_family == AF_INET6
          ? static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(&addr)->sin6_addr)
          : static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(&addr)->sin_addr);
  if (!::inet_ntop(addr.ss_family, raw, text, sizeof text)) return {};
  return text;
}

// Parses the address instead of comparing text, so another spelling such as 0:0:0:0:0:0:0:0 counts
// as well. Text that is no numeric address gives false.
bool IsWildcard(const std::string& host) {
  in_addr v4{};
  in6_addr v6{};
  if (::inet_pton(AF_INET, host.c_str(), &v4) == 1) return v4.s_addr == INADDR_ANY;
  return ::inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_UNSPECIFIED(&v6);
}

}  // namespace

std::string DevServer::LogicHostForClients() const {
  return ForClients(options_.host);
}

std::string DevServer::LogicHostForClients(const DevSession& session) const {
  // Told 0.0.0.0 or ::, a client would go nowhere: name what it reached.
  if (IsWildcard(options_.host)) {
    const std::string reached = AddressOf(session.fd, /*local=*/true);
    // If the address cannot be read, the configured host is named after all.
    if (!reached.empty()) return ForClients(reached);
  }
  return ForClients(options_.host);
}

void DevServer::Say(std::string_view line) const {
  // Calling an empty std::function throws, so an output left unset just drops its lines.
  if (output_.say) output_.say(line);
}

void DevServer::Warn(std::string_view line) const {
  if (output_.warn) output_.warn(line);
}

void DevServer::WarnOnce(std::string_view key, std::string_view line) {
  repeats_.Note(key, line, RepeatLog::Clock::now());
}

// Only looks, and counts nothing itself: the count rises in LoginFailed. The window runs from the
// first failure and later ones do not extend it. Five failures between second 0 and second 20
// block the address until second 30.
bool DevServer::LoginAllowed(const DevSession& session) {
  const auto it = failedLogins_.find(session.peer);
  if (it == failedLogins_.end()) return true;
  if (std::chrono::steady_clock::now() - it->second.since >= kLoginWindow) {
    failedLogins_.erase(it);
    return true;
  }
  return it->second.count < kMaxFailedLogins;
}

void DevServer::LoginFailed(const DevSession& session) {
  const auto now = std::chrono::steady_clock::now();
  // Old entries go, so the table holds only the addresses failing now.
  std::erase_if(failedLogins_,
                [now](const auto& f) { return now - f.second.since >= kLoginWindow; });
  Failures& f = failedLogins_[session.peer];
  // A count of 0 means operator[] has just made the entry, so its window starts now.
  if (f.count == 0) f.since = now;
  ++f.count;
}

std::string DevServer::Describe(const DevSession& session) {
  return "client " + std::to_string(session.id) + " (" + PortName(session.port) + ")";
}

void DevServer::Stop() {
  // The flag is set before the byte is written, so a loop woken by the byte finds it set. The pipe
  // does not block; if it is full, a wake-up is already waiting and the lost write does no harm.
  stopping_.store(true);
  const char byte = 1;
  if (wakeFds_[1] >= 0) (void)!::write(wakeFds_[1], &byte, 1);
}

void DevServer::Run() {
  std::vector<pollfd> fds;
  while (!stopping_.load()) {
    // Rebuilt each round in a fixed order: slot 0 the wake pipe, 1 the balance port, then one per
    // line, then the sessions in the order of sessions_. The code after poll finds its entries by
    // these positions.
    fds.clear();
    fds.push_back({wakeFds_[0], POLLIN, 0});
    const bool accepting = sessions_.size() < kMaxSessions;
    // poll skips negative descriptors and reports nothing for them, so a full server stops
    // accepting without shifting the slots.
    fds.push_back({accepting ? balanceFd_ : -1, POLLIN, 0});
    for (int fd : lineFds_) fds.push_back({accepting ? fd : -1, POLLIN, 0});
    const size_t first = fds.size();
    for (const auto& s : sessions_) {
      // POLLOUT is asked for only while bytes wait. An idle socket is nearly always writable, and
      // poll would return at once every time.
      const short events = static_cast<short>(POLLIN | (s->outgoing.empty() ? 0 : POLLOUT));
      fds.push_back({s->fd, events, 0});
    }
    // Fights keep time and idle sessions are noticed: the loop wakes at least every kTick.
    if (::poll(fds.data(), fds.size(), kTickMilliseconds) < 0) {
      if (errno == EINTR) continue;
      Warn(std::string("devserver: poll failed: ") + std::strerror(errno));
      return;
    }
    // Empties the pipe, since a byte left in it would make each later poll return immediately. The
    // read end does not block, so the loop ends when nothing is left.
    if (fds[0].revents) {
      char drain[64];
      while (::read(wakeFds_[0], drain, sizeof drain) > 0) {
      }
    }
    // Sessions accepted in this round are polled from the next one.
    const size_t polled = fds.size() - first;
    if (fds[1].revents) Accept(balanceFd_, DevPort::Balance, 0);
    for (size_t line = 0; line < lineFds_.size(); ++line) {
      if (fds[2 + line].revents) {
        Accept(lineFds_[line], DevPort::Logic, static_cast<int32_t>(line + 1));
      }
    }
    for (size_t i = 0; i < polled; ++i) {
      DevSession& s = *sessions_[i];
      const short revents = fds[i + first].revents;
      // Hang-ups and errors go to ReadFrom too, where recv reports them and the session is marked
      // closing.
      if (revents & (POLLIN | POLLHUP | POLLERR)) ReadFrom(s);
      if (!s.closing && !s.outgoing.empty()) Flush(s);
    }
    fights_.Tick(FightHost::Clock::now());
    // A handler or the tick may queue messages for sessions already passed in the loop above; this
    // second pass sends them now instead of after the next poll.
    for (auto& s : sessions_) {
      if (!s->closing && !s->outgoing.empty()) Flush(*s);
    }
    CloseIdleSessions();
    repeats_.Flush(RepeatLog::Clock::now());
    if (const auto now = std::chrono::steady_clock::now();
        now - lastResearchCheck_ >= kResearchCheck) {
      lastResearchCheck_ = now;
      for (auto& s : sessions_) {
        if (s->userId != 0 && !s->closing) FinishDueResearch(*this, *s);
      }
    }
    // Sessions are erased only after all closing ones are shut, so sessions_ does not change while
    // CloseSession calls into the fights.
    for (auto& s : sessions_) {
      if (s->closing) CloseSession(*s);
    }
    std::erase_if(sessions_, [](const auto& s) { return s->fd < 0; });
  }
}

// Takes one connection per call; poll reports the port again next round if more are waiting.
void DevServer::Accept(int listenFd, DevPort port, int32_t line) {
  const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (fd < 0) {
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      Warn(std::string("devserver: accept failed: ") + std::strerror(errno));
    }
    return;
  }
  auto session = std::make_unique<DevSession>();
  session->id = nextSessionId_++;
  session->fd = fd;
  session->port = port;
  session->line = line;
  session->peer = AddressOf(fd, /*local=*/false);
  // Counts as heard from at the start, so a client that never sends anything also runs into the
  // idle limit.
  session->lastHeard = std::chrono::steady_clock::now();
  // The new session is not in sessions_ yet: with a limit of 16, the 17th connection finds 16 open
  // and is refused.
  const auto open = std::count_if(sessions_.begin(), sessions_.end(), [&](const auto& s) {
    return s->fd >= 0 && !s->closing && s->peer == session->peer;
  });
  if (open >= options_.maxPerAddress) {
    WarnOnce("refused " + session->peer, Describe(*session) + ": " + std::to_string(open) +
                                             " connections from " + session->peer +
                                             " already, refused");
    ::close(fd);
    return;
  }
  Warn(Describe(*session) + ": connected");
  sessions_.push_back(std::move(session));
}

// Reads once per round, so a busy client cannot hold up the others; what remains makes poll report
// the socket again.
void DevServer::ReadFrom(DevSession& s) {
  uint8_t buffer[kReadBufferSize];
  const ssize_t n = ::recv(s.fd, buffer, sizeof buffer, MSG_DONTWAIT);
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
  if (n <= 0) {
    Warn(Describe(s) + ": disconnected");
    s.closing = true;
    return;
  }
  // Messages are collected first, so the checks below come before any handler runs.
  std::vector<std::unique_ptr<NetMsg>> messages;
  const SplitResult result =
      s.splitter.Receive({buffer, static_cast<size_t>(n)},
                         [&](std::unique_ptr<NetMsg> m) { messages.push_back(std::move(m)); });
  if (result != SplitResult::Ok) {
    // The stream cannot be trusted after a bad length: nothing of this read
    // is answered.
    Warn(Describe(s) + ": bad frame, disconnected");
    s.closing = true;
    return;
  }
  // Only whole messages keep a connection alive: a byte now and then does not.
  if (!messages.empty()) s.lastHeard = std::chrono::steady_clock::now();
  // The first test spares a client that holds no unfinished bytes itself, even while the total is
  // too high.
  if (s.splitter.Queue().Count() > 0 && PartialBytes() > kMaxPartialBytes) {
    Warn(Describe(s) + ": unfinished frames of all clients pass " +
         std::to_string(kMaxPartialBytes) + " bytes, disconnected");
    s.closing = true;
    return;
  }
  for (auto& m : messages) {
    Handle(s, *m);
    if (s.closing) return;
  }
}

void DevServer::Handle(DevSession& s, NetMsg& message) {
  const std::string name = message.GetName();
  const HandlerTable& table = s.port == DevPort::Balance ? balanceHandlers_ : logicHandlers_;
  const auto it = table.find(name);
  if (it == table.end()) {
    WarnOnce("unknown message \"" + Printable(name) + "\"",
             Describe(s) + ": unknown message \"" + Printable(name) + "\" ignored");
    return;
  }
  // An exception ends only this message: the session stays open, and replies queued before it
  // still go out.
  try {
    it->second(*this, s, message);
  } catch (const std::exception& e) {
    Warn(Describe(s) + ": handler of " + name + " failed: " + e.what());
  }
  if (s.outgoing.size() > DevSession::kMaxBacklog) {
    Warn(Describe(s) + ": does not read its replies, disconnected");
    s.closing = true;
  }
}

void DevServer::Flush(DevSession& s) {
  size_t done = 0;
  while (done < s.outgoing.size()) {
    // MSG_NOSIGNAL makes a send to a closed connection fail with an error instead of raising
    // SIGPIPE, which by default ends the process.
    const ssize_t n = ::send(s.fd, s.outgoing.data() + done, s.outgoing.size() - done,
                             MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // The socket's buffer is full. The unsent rest stays in outgoing, which makes Run ask for
    // POLLOUT.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    Warn(Describe(s) + ": send failed, disconnected");
    s.closing = true;
    break;
  }
  s.outgoing.erase(s.outgoing.begin(), s.outgoing.begin() + static_cast<std::ptrdiff_t>(done));
}

// 0 marks a session without a login and would otherwise match any of those. The pointer is good
// only until the session is erased at a round's end, so it should not be kept.
DevSession* DevServer::FindPlayer(int32_t userId) {
  if (userId == 0) return nullptr;
  for (const auto& s : sessions_) {
    if (s->port == DevPort::Logic && s->userId == userId && !s->closing && s->fd >= 0)
      return s.get();
  }
  return nullptr;
}

size_t DevServer::PartialBytes() const {
  size_t total = 0;
  for (const auto& s : sessions_) {
    if (s->fd >= 0 && !s->closing) total += s->splitter.Queue().Count();
  }
  return total;
}

void DevServer::CloseIdleSessions() {
  if (options_.idleSeconds <= 0) return;
  const auto limit = std::chrono::seconds(options_.idleSeconds);
  const auto now = std::chrono::steady_clock::now();
  for (auto& s : sessions_) {
    if (s->closing || s->fd < 0 || now - s->lastHeard < limit) continue;
    Warn(Describe(*s) + ": silent for " + std::to_string(options_.idleSeconds) +
         " s, disconnected");
    s->closing = true;
  }
}

void DevServer::CloseSession(DevSession& s) {
  if (s.fd < 0) return;
  const int32_t userId = s.userId;
  // Cleared before Left runs, so FindPlayer cannot return this session meanwhile; the -1 set last
  // is what Run erases by.
  s.userId = 0;
  fights_.Left(userId);
  ::close(s.fd);
  s.fd = -1;
}

}  // namespace aero::devserver
