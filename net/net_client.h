#pragma once
// The one connection to the game servers: first to the load-balance server,
// which answers "CSServerInfo" with a logic server, then to that logic server.
// Sends framed messages, splits received bytes into messages for the
// dispatcher, sends the heartbeat, and hands connect outcomes to the main
// thread through Poll.
//
// Threads. Connect, Close, Send, Poll and Shutdown run on the main thread. The
// transport's completions run on its worker thread and only record: messages
// go to the dispatcher's queue (under its queue lock), outcomes to one
// pending field, a failed send to a pending notice. Poll acts on them, so the
// screens are touched on the main thread only.
//
// Bounds. A connect with no outcome within connectTimeout fails as its kind
// fails. Over maxSendQueueBytes unsent the connection is closed as failed
// (the next send opens the disconnect box). Over maxReceiveMessages or
// maxReceiveBytes waiting for dispatch it is closed as a bad stream, logged
// once; what was queued before is still handed out in order.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>

#include "engine/core/answer_deadline.h"
#include "engine/platform/tcp/tcp_transport.h"
#include "net/catalogue/msg_codec.h"
#include "net/frame_splitter.h"
#include "net/msg_dispatcher.h"
#include "net/net_events.h"
#include "net/net_msg.h"
#include "net/net_state.h"

namespace aero {

class NetClient {
 public:
  // Size of one socket read, in bytes.
  static constexpr size_t BufferSize = kReadBufferSize;

  NetClient();
  ~NetClient();  // Shutdown
  NetClient(const NetClient&) = delete;
  NetClient& operator=(const NetClient&) = delete;

  // Starts connecting to host:port as `kind`. A host of the form
  // "<address>&&ipv6" connects over IPv6 to <address>; any other host over
  // IPv4, exactly as given (names are resolved). The outcome reaches the
  // screens through Poll. Every new connection starts with an empty receive
  // buffer. A connect that cannot start is logged "网络连接异常1：" and
  // recorded as a failure of its kind, like a connect that failed.
  void Connect(const std::string& host, int port, ServerKind kind);
  // Ends the connection (if any). Queued messages, the kind and a pending
  // outcome stay. Returns true.
  bool Close();
  // Frames and sends the message. While the connection is down nothing is sent
  // and the disconnect box opens (NetEvents::ShowDisconnectBox). True when the
  // frame was handed to the open connection (callers that must not act on a
  // request that never left may test it).
  bool Send(const NetMsgBase& message);
  // Builds the message into one reused message and frame, then sends it.
  template <proto::MessageLayout T>
  bool Send(const T& layout) {
    proto::BuildInto(sendMsg_, layout);
    return Send(sendMsg_);
  }
  // Once per frame, first in the scene root's update: hands out up to 15
  // received messages, sends the heartbeat when due, then acts on a pending
  // connect outcome and a pending disconnect notice.
  void Poll();
  // At quit: closes the connection and stops the worker thread.
  void Shutdown();

  // Main thread. The start screen waits for the reply `name` on the current
  // connection (the balance connect waits for "SCServerInfo" by itself). The
  // connection ending meanwhile (closed by the server, a bad frame, a receive
  // queue over its bound) or no such message within replyTimeout seconds
  // (of engine time, and as many of wall time: see AnswerDeadline) closes it and reports
  // NetConnectFailure from Poll. The reply arriving, Close and Connect end the wait.
  void AwaitReply(const std::string& name);
  // Sends `layout` with the wait for `reply` armed first, so a reply back
  // before the send returns still ends it; a send that fails arms nothing.
  template <proto::MessageLayout T>
  bool SendAwaitingReply(const T& layout, const std::string& reply) {
    AwaitReply(reply);
    if (Send(layout)) return true;
    ClearAwait();
    return false;
  }
  // True while a reply is awaited.
  bool AwaitingReply() const;

  // The receiver of connect outcomes and the disconnect box; null restores the
  // default, which does nothing. Main thread.
  void SetEvents(std::unique_ptr<NetEvents> events);

  // True while a connection is established.
  bool IsConnected() const { return transport_.IsConnected(); }
  // Target of the current or last connect.
  ServerKind GetServerKind() const { return serverKind_.load(); }
  // The outcome Poll will act on next (None when nothing is pending).
  NetState PendingResult() const { return connectResult_.load(); }

  // Received-message queue and handler table; screens register through it.
  MsgDispatcher dispatcher;
  // Seconds of engine time between heartbeat checks.
  double heartbeatInterval = 30.0;
  // Bounds, read at each Connect.
  double connectTimeout = 10.0;  // seconds of wall time
  double replyTimeout = 15.0;    // seconds of engine time, and at least as many of wall time
  size_t maxSendQueueBytes = size_t{4} << 20;
  size_t maxReceiveMessages = MsgDispatcher::kDefaultMaxQueued;
  size_t maxReceiveBytes = MsgDispatcher::kDefaultMaxQueuedBytes;

 private:
  void OnConnect(ServerKind kind, std::error_code ec);
  void OnReceive(const uint8_t* data, size_t size);
  void OnClosed(std::error_code ec);
  void OnSendFailed(std::error_code ec);
  void RecordConnectFailure(ServerKind kind);
  // Worker thread: whether `message` is the awaited reply; the connection the
  // wait needs ended.
  bool IsAwaited(std::string_view name) const;
  void FailAwait(const char* why);
  // Ends the wait without an outcome.
  void ClearAwait();
  // Main thread, from Poll: true when the wait has just failed.
  bool AwaitFailed();

  std::atomic<ServerKind> serverKind_{ServerKind::None};
  std::atomic<NetState> connectResult_{NetState::None};
  std::atomic<bool> disconnectPending_{false};
  // Engine time of the last heartbeat check that passed. Main thread.
  double lastHeartbeatTime_ = 0.0;
  // Received bytes not yet split into frames. Worker thread, and the main
  // thread between closing one connection and starting the next.
  FrameSplitter recvQueue_{BufferSize};
  // The awaited reply. `deadline` starts when Poll first sees the wait.
  struct Await {
    bool active = false;
    bool failed = false;
    std::string name;
    eng::AnswerDeadline deadline;
  };
  // Never held while calling into the transport (its handlers take this lock).
  mutable std::mutex awaitLock_;
  Await await_;                        // guarded by awaitLock_
  std::atomic<bool> awaiting_{false};  // await_.active, read without the lock
  std::unique_ptr<NetEvents> events_;
  // Last member: destroyed (and its worker joined) before what it calls into.
  eng::TcpTransport transport_;
  NetMsg sendMsg_;  // main thread: the message typed sends are built into
};

}  // namespace aero
