#include "engine/platform/tcp/tcp_transport.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <deque>
#include <exception>
#include <string>
#include <utility>

#include <asio.hpp>

#include "engine/core/hook_call.h"
#include "engine/core/log.h"

namespace eng {
namespace {

using asio::ip::tcp;

// Writes to a closed peer must fail with an error, not kill the process. The
// sockets already send with MSG_NOSIGNAL; this also covers any other write.
void IgnoreBrokenPipe() {
  static std::once_flag once;
  std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}

}  // namespace

bool IsEndOfStream(std::error_code ec) {
  return ec == asio::error::eof;
}

// The worker-side state of one connection. Only the worker thread touches it
// after creation; the completions of its operations keep it alive until they
// have run, so a closed session may outlive its place as the current one.
struct TcpTransport::Session {
  Session(asio::io_context& io, std::uint64_t gen, TcpHandlers h)
      : generation(gen), handlers(std::move(h)), resolver(io), socket(io), connectTimer(io) {}

  const std::uint64_t generation;
  const TcpHandlers handlers;
  tcp::resolver resolver;
  tcp::socket socket;
  asio::steady_timer connectTimer;
  std::array<std::uint8_t, kReadSize> readBuffer{};
  std::deque<std::vector<std::uint8_t>> writes;
  bool writing = false;
  bool open = true;        // false once ended by either side
  bool connected = false;  // true once the connect succeeded
};

struct TcpTransport::Worker {
  asio::io_context io;
  asio::executor_work_guard<asio::io_context::executor_type> guard{io.get_executor()};
  std::shared_ptr<Session> current;  // worker thread only
};

TcpTransport::TcpTransport() : worker_(std::make_unique<Worker>()) {
  IgnoreBrokenPipe();
  thread_ = std::thread([this] {
    // A completion that throws is logged and the worker goes on with the next.
    while (!GuardedCall("tcp worker: ", [this] { worker_->io.run(); })) {
    }
  });
}

TcpTransport::~TcpTransport() {
  Shutdown();
}

template <class Call>
void TcpTransport::Deliver(const Session& session, Call&& call) {
  std::lock_guard lock(mutex_);
  if (session.generation != generation_) return;
  GuardedCall("tcp handler: ", std::forward<Call>(call));
}

std::error_code TcpTransport::Connect(const std::string& host, int port, TcpFamily family,
                                      TcpHandlers handlers) {
  std::lock_guard lock(mutex_);
  if (shutDown_) return std::make_error_code(std::errc::operation_canceled);
  if (port < 0 || port > 65535) return std::make_error_code(std::errc::invalid_argument);
  ++generation_;
  connected_ = false;
  queuedSendBytes_ = 0;
  auto session = std::make_shared<Session>(worker_->io, generation_, std::move(handlers));
  session->connectTimer.expires_after(limits_.connectTimeout);
  asio::post(worker_->io,
             [this, session, host, port, family] { StartSession(session, host, port, family); });
  return {};
}

bool TcpTransport::Send(std::vector<std::uint8_t> bytes) {
  std::lock_guard lock(mutex_);
  if (!connected_ || shutDown_) return false;
  if (bytes.size() >
      limits_.maxQueuedSendBytes - std::min(queuedSendBytes_, limits_.maxQueuedSendBytes)) {
    Log::Error("tcp: " + std::to_string(queuedSendBytes_) +
               " bytes wait unsent, over the send bound; the connection is closed");
    ++generation_;
    connected_ = false;
    queuedSendBytes_ = 0;
    asio::post(worker_->io, [this] { CloseCurrent(); });
    return false;
  }
  queuedSendBytes_ += bytes.size();
  std::uint64_t generation = generation_;
  asio::post(worker_->io, [this, generation, data = std::move(bytes)]() mutable {
    Queue(generation, std::move(data));
  });
  return true;
}

void TcpTransport::SetLimits(const TcpLimits& limits) {
  std::lock_guard lock(mutex_);
  limits_ = limits;
}

TcpLimits TcpTransport::limits() const {
  std::lock_guard lock(mutex_);
  return limits_;
}

std::size_t TcpTransport::QueuedSendBytes() const {
  std::lock_guard lock(mutex_);
  return queuedSendBytes_;
}

void TcpTransport::Close() {
  std::lock_guard lock(mutex_);
  if (shutDown_) return;
  ++generation_;
  connected_ = false;
  queuedSendBytes_ = 0;
  asio::post(worker_->io, [this] { CloseCurrent(); });
}

bool TcpTransport::IsConnected() const {
  std::lock_guard lock(mutex_);
  return connected_;
}

void TcpTransport::Shutdown() {
  {
    std::lock_guard lock(mutex_);
    if (shutDown_) return;
    shutDown_ = true;
    ++generation_;
    connected_ = false;
  }
  // The close runs on the worker before it stops, so the peer sees the
  // connection end now rather than when the transport is destroyed.
  asio::post(worker_->io, [this] {
    CloseCurrent();
    worker_->io.stop();
  });
  worker_->guard.reset();
  if (thread_.joinable()) thread_.join();
  // The worker has stopped: its state may be released from this thread.
  worker_->current.reset();
}

void TcpTransport::StartSession(const std::shared_ptr<Session>& session, const std::string& host,
                                int port, TcpFamily family) {
  CloseCurrent();
  worker_->current = session;
  {
    std::lock_guard lock(mutex_);
    if (session->generation != generation_) {  // superseded before it started
      session->open = false;
      return;
    }
  }
  // A connect that neither succeeds nor fails in time (a dropped SYN, a full
  // listen queue, a resolver that hangs) fails as timed out.
  session->connectTimer.async_wait([this, session](std::error_code ec) {
    if (ec || !session->open || session->connected) return;
    FailConnect(*session, std::make_error_code(std::errc::timed_out));
  });
  if (host.empty()) {  // the resolver would take it for the local host
    asio::post(worker_->io, [this, session] {
      if (session->open) FailConnect(*session, asio::error::host_not_found);
    });
    return;
  }
  tcp protocol = family == TcpFamily::V6 ? tcp::v6() : tcp::v4();
  session->resolver.async_resolve(
      protocol, host, std::to_string(port), tcp::resolver::numeric_service,
      [this, session](std::error_code ec, tcp::resolver::results_type results) {
        if (!session->open) return;
        if (ec) {
          FailConnect(*session, ec);
          return;
        }
        asio::async_connect(session->socket, results,
                            [this, session](std::error_code ec, const tcp::endpoint&) {
                              if (!session->open) return;
                              if (ec) {
                                FailConnect(*session, ec);
                                return;
                              }
                              session->connected = true;
                              session->connectTimer.cancel();
                              StartRead(session);
                              Deliver(*session, [&] {
                                connected_ = true;
                                if (session->handlers.onConnect) session->handlers.onConnect({});
                              });
                            });
      });
}

void TcpTransport::FailConnect(Session& session, std::error_code ec) {
  EndSession(session);
  Deliver(session, [&] {
    if (session.handlers.onConnect) session.handlers.onConnect(ec);
  });
}

void TcpTransport::StartRead(const std::shared_ptr<Session>& session) {
  session->socket.async_read_some(asio::buffer(session->readBuffer),
                                  [this, session](std::error_code ec, std::size_t n) {
                                    if (!session->open) return;
                                    if (ec) {
                                      EndSession(*session);
                                      Deliver(*session, [&] {
                                        connected_ = false;
                                        if (session->handlers.onClosed)
                                          session->handlers.onClosed(ec);
                                      });
                                      return;
                                    }
                                    bool current = false;
                                    Deliver(*session, [&] {
                                      current = true;
                                      if (session->handlers.onReceive)
                                        session->handlers.onReceive(session->readBuffer.data(), n);
                                    });
                                    // A handler may have closed or replaced the connection; then
                                    // read no more.
                                    if (current && session->open) StartRead(session);
                                  });
}

void TcpTransport::Queue(std::uint64_t generation, std::vector<std::uint8_t> bytes) {
  const std::shared_ptr<Session>& session = worker_->current;
  if (!session || session->generation != generation) return;  // closed or replaced
  if (!session->open) {
    // The peer ended the stream after the sender saw the connection up.
    std::shared_ptr<Session> keep = session;
    Deliver(*keep, [&] {
      if (keep->handlers.onSendFailed) keep->handlers.onSendFailed(asio::error::not_connected);
    });
    return;
  }
  session->writes.push_back(std::move(bytes));
  if (!session->writing) WriteNext(session);
}

void TcpTransport::WriteNext(const std::shared_ptr<Session>& session) {
  session->writing = true;
  asio::async_write(session->socket, asio::buffer(session->writes.front()),
                    [this, session](std::error_code ec, std::size_t) {
                      session->writing = false;
                      if (!session->open) return;
                      if (ec) {
                        EndSession(*session);
                        Deliver(*session, [&] {
                          connected_ = false;
                          if (session->handlers.onSendFailed) session->handlers.onSendFailed(ec);
                        });
                        return;
                      }
                      Written(*session, session->writes.front().size());
                      session->writes.pop_front();
                      if (!session->writes.empty()) WriteNext(session);
                    });
}

void TcpTransport::Written(const Session& session, std::size_t n) {
  std::lock_guard lock(mutex_);
  if (session.generation != generation_) return;
  queuedSendBytes_ -= std::min(n, queuedSendBytes_);
}

void TcpTransport::EndSession(Session& session) {
  // Queued frames are left in place: an aborted write may still refer to the
  // first one, and the session is released once its completions have run.
  session.open = false;
  std::error_code ignored;
  session.resolver.cancel();
  session.connectTimer.cancel();
  if (session.socket.is_open()) {
    session.socket.shutdown(tcp::socket::shutdown_both, ignored);
    session.socket.close(ignored);
  }
}

void TcpTransport::CloseCurrent() {
  if (!worker_->current) return;
  EndSession(*worker_->current);
  worker_->current.reset();
}

}  // namespace eng
