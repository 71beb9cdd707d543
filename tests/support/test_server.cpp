/*
 * Runs a loopback TCP server whose one thread polls a wake pipe, the listening socket and the open
 * connections. Each message split from a client's bytes is counted, handed to a responder if its
 * name has one, then queued for the test unless ignored. Connections, queue, counts and responders
 * are shared under mutex_; changed_ wakes waiting tests, and a byte on the pipe makes the thread
 * rebuild its poll list. A second type keeps a listening socket with a filled queue.
 */
#include "tests/support/test_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "net/catalogue/service_msgs.h"
#include "net/frame_splitter.h"

namespace aero::test {

// A closed connection keeps its entry with the flag set, so connection numbers never shift. Each
// has its own splitter because a frame may arrive over several reads and must not mix with another
// client's bytes.
struct TestServer::Connection {
  int fd = -1;
  bool closed = false;
  FrameSplitter splitter;
};

TestServer::TestServer(Family family) : family_(family) {
  // Non-blocking matters: Run drains the pipe until read fails, which would hang on a blocking
  // one. An early return from this constructor leaves listenFd_ at -1 and no thread started.
  if (::pipe2(wakeFds_, O_CLOEXEC | O_NONBLOCK) != 0) return;
  const bool v6 = family == Family::V6;
  int fd = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  // Zeroed, so the port stays 0 and the kernel picks a free one; getsockname reads it back after
  // the bind.
  sockaddr_storage addr{};
  socklen_t len = 0;
  if (v6) {
    auto* a = reinterpret_cast<sockaddr_in6*>(&addr);
    a->sin6_family = AF_INET6;
    a->sin6_addr = in6addr_loopback;
    len = sizeof *a;
  } else {
    auto* a = reinterpret_cast<sockaddr_in*>(&addr);
    a->sin_family = AF_INET;
    a->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    len = sizeof *a;
  }
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(fd, 16) != 0) {
    ::close(fd);
    return;
  }
  len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(v6 ? reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port
                   : reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
  // Set before the thread starts, since Run reads it for its first poll list.
  listenFd_ = fd;
  thread_ = std::thread([this] { Run(); });
}

TestServer::~TestServer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  // Comes after stopping_ is set, so the woken thread sees the flag. The descriptors are closed
  // only after the join, when nothing polls them.
  Wake();
  if (thread_.joinable()) thread_.join();
  for (auto& c : connections_) {
    if (!c->closed) ::close(c->fd);
  }
  if (listenFd_ >= 0) ::close(listenFd_);
  for (int fd : wakeFds_) {
    if (fd >= 0) ::close(fd);
  }
}

std::string TestServer::Host() const {
  return family_ == Family::V6 ? "::1" : "127.0.0.1";
}

std::string TestServer::ClientHost() const {
  return family_ == Family::V6 ? "::1&&ipv6" : "127.0.0.1";
}

void TestServer::StopListening() {
  std::lock_guard lock(mutex_);
  if (listenFd_ < 0) return;
  // The server thread may be polling it: the shutdown wakes that poll, and
  // the thread ignores the stale entry because listenFd_ no longer matches.
  ::shutdown(listenFd_, SHUT_RDWR);
  ::close(listenFd_);
  listenFd_ = -1;
  Wake();
}

void TestServer::StopReading() {
  std::lock_guard lock(mutex_);
  reading_ = false;
  // A poll already under way still has the old events, so it must be woken to switch from POLLIN
  // to POLLRDHUP.
  Wake();
}

void TestServer::Wake() {
  const char byte = 1;
  // If the pipe is full the write fails and nothing is lost: the bytes already in it wake the
  // poll.
  if (wakeFds_[1] >= 0) (void)!::write(wakeFds_[1], &byte, 1);
}

int TestServer::ConnectionCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(connections_.size());
}

bool TestServer::WaitForConnections(int count, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // The condition is tested before waiting, so earlier connections count at once, closed ones
  // included.
  return changed_.wait_for(lock, timeout,
                           [&] { return static_cast<int>(connections_.size()) >= count; });
}

// A result below 0 means no such connection. With three accepted, kLatest gives 2 and 3 gives -1;
// with none, kLatest gives 0 - 1 = -1.
int TestServer::Resolve(int connection) const {
  if (connection == kLatest) return static_cast<int>(connections_.size()) - 1;
  return connection < static_cast<int>(connections_.size()) ? connection : -1;
}

bool TestServer::IsClosed(int connection) const {
  std::lock_guard lock(mutex_);
  const int i = Resolve(connection);
  return i >= 0 && connections_[i]->closed;
}

bool TestServer::WaitForClosed(int connection, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // Resolve runs at each check, so kLatest follows a connection accepted during the wait, and the
  // wait may begin before any client connects.
  return changed_.wait_for(lock, timeout, [&] {
    const int i = Resolve(connection);
    return i >= 0 && connections_[i]->closed;
  });
}

std::unique_ptr<NetMsg> TestServer::NextMessage(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  if (!changed_.wait_for(lock, timeout, [&] { return !queue_.empty(); })) return nullptr;
  std::unique_ptr<NetMsg> msg = std::move(queue_.front());
  queue_.pop_front();
  return msg;
}

std::unique_ptr<NetMsg> TestServer::ExpectMessage(std::string_view name,
                                                  std::chrono::milliseconds timeout) {
  // The message leaves the queue whatever its name, so a mismatch uses it up and the next call
  // sees the one after it.
  std::unique_ptr<NetMsg> msg = NextMessage(timeout);
  if (!msg) {
    ADD_FAILURE() << "test server: expected \"" << name << "\", nothing arrived within "
                  << timeout.count() << " ms";
    return nullptr;
  }
  const std::string got = msg->GetName();
  if (got != name) {
    ADD_FAILURE() << "test server: expected \"" << name << "\", got \"" << got << "\"";
    return nullptr;
  }
  return msg;
}

size_t TestServer::QueuedCount() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

int TestServer::CountOf(std::string_view name) const {
  std::lock_guard lock(mutex_);
  const auto it = counts_.find(name);
  return it == counts_.end() ? 0 : it->second;
}

void TestServer::Ignore(std::string name) {
  std::lock_guard lock(mutex_);
  // Affects messages handled from now on; those already queued stay there.
  ignored_.insert(std::move(name));
}

int TestServer::ProtocolErrors() const {
  std::lock_guard lock(mutex_);
  return protocolErrors_;
}

void TestServer::OnMessage(std::string name, Responder responder) {
  std::lock_guard lock(mutex_);
  // Replaces an earlier responder of the same name, so a name has at most one.
  responders_[std::move(name)] = std::move(responder);
}

void TestServer::RedirectTo(const TestServer& logic) {
  // Host and port are copied here, so the responder holds no reference to logic.
  const std::string host = logic.ClientHost();
  const int port = logic.Port();
  OnMessage(std::string(proto::CSServerInfo::kName),
            [host, port](TestServer& server, int connection, NetMsg&) {
              server.Send(proto::SCServerInfo{0, host, port}, connection);
            });
}

bool TestServer::Send(const NetMsgBase& message, int connection) {
  const std::vector<uint8_t> frame = EncodeFrame(message);
  // With no chunks the frame is one piece, written under a single hold of the lock, so frames sent
  // by the test and by a responder do not interleave.
  return SendRaw(frame, {}, connection, std::chrono::milliseconds(0));
}

bool TestServer::SendRaw(std::span<const uint8_t> bytes, std::span<const size_t> chunks,
                         int connection, std::chrono::milliseconds gap) {
  size_t done = 0;
  size_t piece = 0;
  while (done < bytes.size()) {
    // Ten bytes with chunks {4, 2} go out as 4, 2 and the remaining 4; a chunk of 20 is cut to the
    // 10 there are.
    const size_t size =
        piece < chunks.size() ? std::min(chunks[piece], bytes.size() - done) : bytes.size() - done;
    // Sleeps without the lock, so the server thread keeps working. The connection may close
    // meanwhile, which is why it is checked again for each piece.
    if (piece > 0 && gap.count() > 0) std::this_thread::sleep_for(gap);
    {
      std::lock_guard lock(mutex_);
      const int i = Resolve(connection);
      if (i < 0 || connections_[i]->closed) return false;
      size_t sent = 0;
      while (sent < size) {
        // send may take only part of the piece, hence the loop. MSG_NOSIGNAL makes a broken
        // connection an error return instead of a SIGPIPE that would end the test program.
        const ssize_t n =
            ::send(connections_[i]->fd, bytes.data() + done + sent, size - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
      }
    }
    done += size;
    ++piece;
  }
  return true;
}

// Needs mutex_ held. The closed flag makes a second call do nothing; closing the same number twice
// could hit a newer socket that reuses it.
void TestServer::CloseLocked(Connection& c, bool reset) {
  if (c.closed) return;
  if (reset) {
    // Linger switched on with a time of 0 makes close drop unsent data and send a reset.
    linger l{1, 0};
    ::setsockopt(c.fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  }
  // The server thread may be polling this descriptor: shut it down first so
  // the poll wakes, then close it; the connection is skipped from now on.
  if (!reset) ::shutdown(c.fd, SHUT_RDWR);
  ::close(c.fd);
  c.closed = true;
  changed_.notify_all();
  Wake();
}

void TestServer::CloseClient(int connection) {
  std::lock_guard lock(mutex_);
  const int i = Resolve(connection);
  if (i >= 0) CloseLocked(*connections_[i], false);
}

void TestServer::ResetClient(int connection) {
  std::lock_guard lock(mutex_);
  const int i = Resolve(connection);
  if (i >= 0) CloseLocked(*connections_[i], true);
}

// Each round builds the list under the lock, polls without it so that the test can act meanwhile,
// then handles the entries that have events.
void TestServer::Run() {
  std::vector<pollfd> fds;
  std::vector<int> owners;  // connection index of each entry, -1 wake, -2 listen
  for (;;) {
    fds.clear();
    owners.clear();
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      fds.push_back({wakeFds_[0], POLLIN, 0});
      owners.push_back(-1);
      if (listenFd_ >= 0) {
        fds.push_back({listenFd_, POLLIN, 0});
        owners.push_back(-2);
      }
      for (size_t i = 0; i < connections_.size(); ++i) {
        if (connections_[i]->closed) continue;
        // Not reading, it still notices the client ending the connection.
        fds.push_back({connections_[i]->fd, static_cast<short>(reading_ ? POLLIN : POLLRDHUP), 0});
        owners.push_back(static_cast<int>(i));
      }
    }
    // A failed poll, for example one interrupted by a signal, starts over with a fresh list.
    if (::poll(fds.data(), fds.size(), 1000) < 0) continue;
    for (size_t k = 0; k < fds.size(); ++k) {
      if (fds[k].revents == 0) continue;
      if (owners[k] == -1) {
        char drain[64];
        // Leftover bytes would make every later poll return at once.
        while (::read(wakeFds_[0], drain, sizeof drain) > 0) {
        }
      } else if (owners[k] == -2) {
        std::lock_guard lock(mutex_);
        if (listenFd_ != fds[k].fd) continue;  // stopped listening meanwhile
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        auto c = std::make_unique<Connection>();
        c->fd = fd;
        // The position becomes the connection's number. Entries are only appended, so the indexes
        // kept in owners stay valid between locks.
        connections_.push_back(std::move(c));
        changed_.notify_all();
      } else if (fds[k].revents & POLLIN) {
        ReadFrom(owners[k]);
      } else {
        // Reached on events without POLLIN, such as the client's end while not reading, or an
        // error.
        std::lock_guard lock(mutex_);
        CloseLocked(*connections_[owners[k]], false);
      }
    }
  }
}

void TestServer::ReadFrom(int index) {
  uint8_t buffer[65536];
  // Filled under the lock but handled after its release, because Send takes the non-recursive
  // mutex_ itself.
  std::vector<std::unique_ptr<NetMsg>> messages;
  {
    std::lock_guard lock(mutex_);
    Connection& c = *connections_[index];
    if (c.closed) return;
    // MSG_DONTWAIT keeps an empty socket from blocking the thread while it holds mutex_. A return
    // of 0 is the client's end of stream and closes the connection.
    const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
    if (n <= 0) {
      CloseLocked(c, false);
      return;
    }
    const SplitResult result = c.splitter.Receive(
        {buffer, static_cast<size_t>(n)},
        [&](std::unique_ptr<NetMsg> msg) { messages.push_back(std::move(msg)); });
    // Messages the splitter handed over before the error are still handled below.
    if (result != SplitResult::Ok) {
      ++protocolErrors_;
      CloseLocked(c, false);
    }
  }
  for (std::unique_ptr<NetMsg>& msg : messages) {
    const std::string name = msg->GetName();
    Responder responder;
    {
      std::lock_guard lock(mutex_);
      ++counts_[name];
      const auto it = responders_.find(name);
      // Copied, since OnMessage may replace the entry while the responder runs unlocked.
      if (it != responders_.end()) responder = it->second;
    }
    // Outside the lock: a responder sends.
    if (responder) {
      responder(*this, index, *msg);
      msg->GetName();  // rewind for the test
    }
    std::lock_guard lock(mutex_);
    // Queued only after the responder has returned, so a test that takes the message knows any
    // answer was already attempted.
    if (!ignored_.contains(name)) queue_.push_back(std::move(msg));
    changed_.notify_all();
  }
}

UnacceptingListener::UnacceptingListener() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(fd, 0) != 0) {
    ::close(fd);
    return;
  }
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  listenFd_ = fd;
  // A backlog of 0 still queues one connection; a few non-blocking connects
  // fill the queue whatever the kernel rounds it to.
  for (int i = 0; i < 4; ++i) {
    // Non-blocking, so a connect that the full queue leaves pending does not hold up the
    // constructor.
    const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (filler < 0) break;
    (void)::connect(filler, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    fillers_.push_back(filler);
  }
  // Gives the connects time to settle in the queue before the test makes its own.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

UnacceptingListener::~UnacceptingListener() {
  for (int fd : fillers_) ::close(fd);
  if (listenFd_ >= 0) ::close(listenFd_);
}

std::vector<uint8_t> LengthBytes(int32_t length) {
  // The unsigned cast keeps the bits, so bad lengths can be made too: 258 gives 2, 1, 0, 0 and -1
  // gives four bytes of 255.
  const auto n = static_cast<uint32_t>(length);
  return {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n >> 16),
          static_cast<uint8_t>(n >> 24)};
}

std::vector<uint8_t> FrameBytes(const NetMsgBase& message) {
  return EncodeFrame(message);
}

}  // namespace aero::test
