/*
 * Gives a test both ends of a TCP connection: Listener supplies the peer's socket, which
 * ReadBytes, WriteAll and Reset work on directly, while Recorder collects what the transport
 * reports. Handlers may run on another thread than the waiting test, so Recorder guards its state
 * with one mutex and wakes the waiters after each call. Descriptors from Accept belong to the
 * caller, who must close them.
 */
#pragma once
// Helpers for the transport tests: a blocking loopback listener with bounded
// waits, and a recorder of the handler calls of one connection.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/platform/tcp/tcp_transport.h"

namespace tcptest {

using namespace std::chrono_literals;

// A listening socket on 127.0.0.1 or ::1 with an ephemeral port.
class Listener {
 public:
  // A failed socket, bind or listen leaves fd_ at -1, which Ok() reports, so a test can skip where
  // IPv6 is absent.
  explicit Listener(bool v6) : v6_(v6) {
    fd_ = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0) return;
    int one = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    bool bound = false;
    if (v6) {
      // The port stays 0 from the zeroed address, so the system picks a free one; getsockname
      // below reads it back.
      sockaddr_in6 a{};
      a.sin6_family = AF_INET6;
      a.sin6_addr = in6addr_loopback;
      bound = ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    } else {
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      bound = ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    if (!bound || ::listen(fd_, 16) != 0) {
      ::close(fd_);
      fd_ = -1;
      return;
    }
    sockaddr_storage s{};
    socklen_t len = sizeof s;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&s), &len);
    port_ = ntohs(v6 ? reinterpret_cast<sockaddr_in6*>(&s)->sin6_port
                     : reinterpret_cast<sockaddr_in*>(&s)->sin_port);
  }
  ~Listener() { Stop(); }
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  bool Ok() const { return fd_ >= 0; }
  int Port() const { return port_; }
  std::string Host() const { return v6_ ? "::1" : "127.0.0.1"; }
  void Stop() {
    // Stop may run twice, by hand and from the destructor; the -1 keeps the second run from
    // closing a descriptor number reused since.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  // The next accepted connection's descriptor, or -1 after `timeout`.
  int Accept(std::chrono::milliseconds timeout = 5s) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(timeout.count())) != 1) return -1;
    return ::accept(fd_, nullptr, nullptr);
  }

 private:
  bool v6_;
  int fd_ = -1;
  int port_ = 0;
};

// Reads exactly `n` bytes from `fd`; fewer when the stream ends or `timeout` passes.
inline std::string ReadBytes(int fd, std::size_t n, std::chrono::milliseconds timeout = 5s) {
  std::string out;
  // One deadline covers all rounds: with 5 s in total and data after 3 s, the next poll waits at
  // most 2 s.
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (out.size() < n) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) != 1) break;
    char buf[65536];
    // Asking for no more than is missing leaves later bytes in the socket: with 10 of 17 read,
    // this asks for 7.
    ssize_t got = ::recv(fd, buf, std::min(sizeof buf, n - out.size()), 0);
    if (got <= 0) break;
    out.append(buf, static_cast<std::size_t>(got));
  }
  return out;
}

inline bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed peer into
    // a false result instead of a SIGPIPE.
    ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Ends the stream at once with a reset instead of an orderly close.
inline void Reset(int fd) {
  // Lingering switched on with a time of 0 makes close drop unsent data and send a reset, so it
  // must be set before the close.
  linger l{1, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  ::close(fd);
}

inline std::vector<std::uint8_t> Bytes(const std::string& s) {
  return std::vector<std::uint8_t>(s.begin(), s.end());
}

// Records every handler call of one connection.
class Recorder {
 public:
  // The handlers capture this, so the Recorder must outlive their last call.
  eng::TcpHandlers Handlers() {
    eng::TcpHandlers h;
    h.onConnect = [this](std::error_code ec) { Record([&] { connects.push_back(ec); }); };
    h.onReceive = [this](const std::uint8_t* data, std::size_t n) {
      Record([&] { received.append(reinterpret_cast<const char*>(data), n); });
    };
    h.onClosed = [this](std::error_code ec) { Record([&] { closed.push_back(ec); }); };
    h.onSendFailed = [this](std::error_code ec) { Record([&] { sendFailed.push_back(ec); }); };
    return h;
  }

  // Waits until `pred` (called under the recorder's lock) holds; false on timeout.
  bool WaitFor(const std::function<bool()>& pred, std::chrono::milliseconds timeout = 5s) {
    // An event recorded before the wait still counts, as pred is checked first. pred must not call
    // Calls(), which locks the same mutex and would deadlock.
    std::unique_lock lock(mutex);
    return cv.wait_for(lock, timeout, pred);
  }
  // A failed connect also ends this wait; connects[0] tells the outcome.
  bool WaitConnected() {
    return WaitFor([&] { return !connects.empty(); });
  }
  bool WaitReceived(std::size_t n) {
    return WaitFor([&] { return received.size() >= n; });
  }
  int Calls() {
    std::lock_guard lock(mutex);
    return calls;
  }

  std::mutex mutex;
  std::condition_variable cv;
  std::vector<std::error_code> connects;
  std::string received;
  std::vector<std::error_code> closed;
  std::vector<std::error_code> sendFailed;
  std::set<std::thread::id> threads;
  int calls = 0;

 private:
  template <class F>
  void Record(F&& f) {
    {
      std::lock_guard lock(mutex);
      threads.insert(std::this_thread::get_id());
      ++calls;
      f();
    }
    cv.notify_all();
  }
};

}  // namespace tcptest
