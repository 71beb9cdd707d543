#pragma once
// Asynchronous TCP client transport: one connection at a time, connect by host
// name or numeric address (IPv4 or IPv6), queued sends, continuous receive.
//
// Threads. The transport owns one worker thread on which every completion runs
// and every handler below is called, one at a time. Connect, Send, Close,
// IsConnected and Shutdown may be called from any thread (normally the main
// thread), and from inside a handler (except Shutdown).
//
// Connections. Each Connect starts a new connection and ends the previous one.
// Once Connect or Close has returned, no handler of an earlier connection runs
// any more: completions of a closed connection are dropped. Sends are queued per
// connection and written one after another, so two frames never interleave.
// Writing to a peer that has gone never raises SIGPIPE.
//
// Limits. A connect (resolve included) with no outcome within the connect
// time-out fails with std::errc::timed_out. Bytes handed to Send and not yet
// written are counted; a Send that would take them past the send bound ends
// the connection as failed (so a peer that never reads cannot grow the
// client without end).
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace eng {

// Address family of a connection: the host is resolved within that family only.
enum class TcpFamily { V4, V6 };

// Handlers of one connection, all called on the transport's worker thread.
// Each may be left empty.
struct TcpHandlers {
  // Once per connection: an empty code when connected, otherwise why the
  // resolve or connect failed (the connection is over then).
  std::function<void(std::error_code)> onConnect;
  // Bytes read from the stream, in order; `data` is valid during the call only.
  std::function<void(const std::uint8_t* data, std::size_t size)> onReceive;
  // The peer ended the stream (asio's end-of-file code) or a read failed; the
  // connection is over. Not called for a connection ended by Close.
  std::function<void(std::error_code)> onClosed;
  // A queued write failed, or a send reached a connection that had already
  // ended; the connection is over. Not called for a connection ended by Close.
  std::function<void(std::error_code)> onSendFailed;
};

// True when `ec` (as given to onClosed) means the peer ended the stream in
// order, as opposed to a failed read.
bool IsEndOfStream(std::error_code ec);

// Bounds of every connection, read when a connect starts (the send bound at
// every Send).
struct TcpLimits {
  std::chrono::milliseconds connectTimeout{10000};
  std::size_t maxQueuedSendBytes = std::size_t{4} << 20;
};

class TcpTransport {
 public:
  // Size of one socket read, in bytes.
  static constexpr std::size_t kReadSize = 16384;

  TcpTransport();
  ~TcpTransport();  // Shutdown
  TcpTransport(const TcpTransport&) = delete;
  TcpTransport& operator=(const TcpTransport&) = delete;

  // Ends the current connection (if any) and starts connecting to host:port.
  // Returns an error when the connect cannot start at all (port outside
  // 0..65535, transport shut down); the handlers are then never called.
  // Otherwise the outcome arrives through `handlers.onConnect`.
  std::error_code Connect(const std::string& host, int port, TcpFamily family,
                          TcpHandlers handlers);

  // Queues `bytes` for the current connection. Returns false (and sends
  // nothing) when no connection is established, and when the bytes would take
  // the unwritten ones past the send bound: the connection is then ended
  // (logged), and no handler is called for it.
  bool Send(std::vector<std::uint8_t> bytes);

  // Replaces the limits; a connect already started keeps its time-out.
  void SetLimits(const TcpLimits& limits);
  TcpLimits limits() const;
  // Bytes handed to Send on the current connection and not yet written.
  std::size_t QueuedSendBytes() const;

  // Ends the current connection, if any; its handlers are not called again.
  void Close();

  // True between a successful connect and the end of that connection.
  bool IsConnected() const;

  // Closes the connection and joins the worker thread. Further Connect calls
  // fail. Idempotent. Must not be called from a handler.
  void Shutdown();

 private:
  struct Session;
  struct Worker;

  // Runs `call` unless the session is no longer the current connection.
  template <class Call>
  void Deliver(const Session& session, Call&& call);
  void StartSession(const std::shared_ptr<Session>& session, const std::string& host, int port,
                    TcpFamily family);
  void FailConnect(Session& session, std::error_code ec);
  void StartRead(const std::shared_ptr<Session>& session);
  void WriteNext(const std::shared_ptr<Session>& session);
  void Queue(std::uint64_t generation, std::vector<std::uint8_t> bytes);
  void Written(const Session& session, std::size_t n);
  void EndSession(Session& session);
  void CloseCurrent();

  // Guards `generation_`, `connected_`, `shutDown_`, the limits, the send
  // count and every handler call, so that a Close that has returned is never
  // followed by an old handler.
  mutable std::recursive_mutex mutex_;
  std::uint64_t generation_ = 0;
  bool connected_ = false;
  bool shutDown_ = false;
  TcpLimits limits_;
  std::size_t queuedSendBytes_ = 0;  // of the current generation

  std::unique_ptr<Worker> worker_;
  std::thread thread_;
};

}  // namespace eng
