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
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <system_error>

#include "engine/platform/tcp/tcp_transport.h"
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
  // Once per frame, first in the scene root's update: hands out up to 15
  // received messages, sends the heartbeat when due, then acts on a pending
  // connect outcome and a pending disconnect notice.
  void Poll();
  // At quit: closes the connection and stops the worker thread.
  void Shutdown();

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

 private:
  void OnConnect(ServerKind kind, std::error_code ec);
  void OnReceive(const uint8_t* data, size_t size);
  void OnClosed(std::error_code ec);
  void OnSendFailed(std::error_code ec);
  void RecordConnectFailure(ServerKind kind);

  std::atomic<ServerKind> serverKind_{ServerKind::None};
  std::atomic<NetState> connectResult_{NetState::None};
  std::atomic<bool> disconnectPending_{false};
  // Engine time of the last heartbeat check that passed. Main thread.
  double lastHeartbeatTime_ = 0.0;
  // Received bytes not yet split into frames. Worker thread, and the main
  // thread between closing one connection and starting the next.
  FrameSplitter recvQueue_{BufferSize};
  std::unique_ptr<NetEvents> events_;
  // Last member: destroyed (and its worker joined) before what it calls into.
  eng::TcpTransport transport_;
};

}  // namespace aero
