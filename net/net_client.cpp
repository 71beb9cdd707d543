#include "net/net_client.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <string_view>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "net/catalogue/service_msgs.h"
#include "net/net_center.h"

namespace aero {
namespace {

struct Target {
  std::string address;
  eng::TcpFamily family = eng::TcpFamily::V4;
};

// "<address>&&ipv6" is an IPv6 connect to <address>; anything else an IPv4
// connect to the whole string.
Target ParseTarget(const std::string& host) {
  constexpr std::string_view kSeparator = "&&";
  const size_t first = host.find(kSeparator);
  if (first != std::string::npos) {
    const size_t start = first + kSeparator.size();
    const size_t second = host.find(kSeparator, start);
    std::string_view tag = std::string_view(host).substr(
        start, second == std::string::npos ? std::string::npos : second - start);
    if (tag == "ipv6") return {host.substr(0, first), eng::TcpFamily::V6};
  }
  return {host, eng::TcpFamily::V4};
}

}  // namespace

NetClient::NetClient() : events_(std::make_unique<NetEvents>()) {}

NetClient::~NetClient() {
  Shutdown();
}

void NetClient::SetEvents(std::unique_ptr<NetEvents> events) {
  events_ = events ? std::move(events) : std::make_unique<NetEvents>();
}

void NetClient::Connect(const std::string& host, int port, ServerKind kind) {
  serverKind_ = kind;
  const Target target = ParseTarget(host);
  // Once the old connection is closed none of its completions runs any more,
  // so the receive buffer can be emptied here: a partial frame of the old
  // stream must not be glued to the new one.
  transport_.Close();
  recvQueue_.Reset();
  ClearAwait();
  eng::TcpLimits limits;
  const double timeoutMs = std::max(0.0, connectTimeout) * 1000.0;
  limits.connectTimeout =
      std::chrono::milliseconds(static_cast<int64_t>(std::min(timeoutMs, 1e12)));
  limits.maxQueuedSendBytes = maxSendQueueBytes;
  transport_.SetLimits(limits);
  dispatcher.SetQueueLimits(maxReceiveMessages, maxReceiveBytes);

  eng::TcpHandlers handlers;
  handlers.onConnect = [this, kind](std::error_code ec) { OnConnect(kind, ec); };
  handlers.onReceive = [this](const uint8_t* data, size_t size) { OnReceive(data, size); };
  handlers.onClosed = [this](std::error_code ec) { OnClosed(ec); };
  handlers.onSendFailed = [this](std::error_code ec) { OnSendFailed(ec); };
  const std::error_code ec = transport_.Connect(target.address, port, target.family, handlers);
  if (ec) {
    eng::Log::Error("网络连接异常1：" + ec.message());
    // The screen that started the connect waits for an outcome; give it one.
    RecordConnectFailure(kind);
  }
}

bool NetClient::Close() {
  transport_.Close();
  ClearAwait();
  return true;
}

void NetClient::AwaitReply(const std::string& name) {
  std::lock_guard lock(awaitLock_);
  await_ = {true, false, name, eng::AnswerDeadline(eng::Time::Now(), replyTimeout)};
  awaiting_ = true;
}

bool NetClient::AwaitingReply() const {
  return awaiting_.load();
}

void NetClient::ClearAwait() {
  std::lock_guard lock(awaitLock_);
  await_ = {};
  awaiting_ = false;
}

bool NetClient::AwaitFailed() {
  if (!awaiting_) return false;
  std::string timedOut;
  {
    std::lock_guard lock(awaitLock_);
    if (!await_.active) return false;
    const double now = eng::Time::Now();
    if (!await_.deadline.started()) await_.deadline = eng::AnswerDeadline(now, replyTimeout);
    if (!await_.failed && !await_.deadline.Passed(now)) return false;
    if (!await_.failed) timedOut = await_.name;
    await_ = {};
    awaiting_ = false;
  }
  // Outside the wait's lock: the worker takes it while holding the
  // transport's, so the two are never taken the other way round.
  if (!timedOut.empty()) {
    eng::Log::Error("no \"" + timedOut + "\" from the server in time; the connection is closed");
    transport_.Close();
  }
  return true;
}

// Worker thread.
bool NetClient::IsAwaited(std::string_view name) const {
  if (!awaiting_) return false;
  std::lock_guard lock(awaitLock_);
  return await_.active && !await_.failed && name == await_.name;
}

// Worker thread.
void NetClient::FailAwait(const char* why) {
  if (!awaiting_) return;
  std::lock_guard lock(awaitLock_);
  if (!await_.active || await_.failed) return;
  eng::Log::Error(std::string("the server ") + why + " before \"" + await_.name + "\"");
  await_.failed = true;
}

bool NetClient::Send(const NetMsgBase& message) {
  // A position or time that went wrong here must not reach the other clients.
  if (const auto* msg = dynamic_cast<const NetMsg*>(&message); msg && !msg->allFinite()) {
    const std::string line =
        std::string(PayloadName(msg->Encode())) + ": a number that is not finite, not sent";
    eng::Log::Repeated(eng::LogLevel::Error, line, line);
    return false;
  }
  if (transport_.Send(EncodeFrame(message))) return true;
  events_->ShowDisconnectBox();
  return false;
}

void NetClient::Poll() {
  dispatcher.DispatchPending();

  const double now = eng::Time::Now();
  if (now - lastHeartbeatTime_ > heartbeatInterval) {
    const NetMsg heartbeat = NetCenter::MakeHeartbeat();
    if (transport_.IsConnected()) transport_.Send(EncodeFrame(heartbeat));
    lastHeartbeatTime_ = now;
  }

  switch (connectResult_.exchange(NetState::None)) {
    case NetState::RandomConnectAddress:
      events_->RandomConnectAddress();
      break;
    case NetState::ConnectLogicServerFail:
      events_->ChangeLineFail();
      events_->NetConnectFailure();
      break;
    case NetState::ConnectLogicServerSuccess:
      events_->NetConnectSucceed();
      events_->ChangeLineSuccess();
      break;
    default:
      break;
  }

  if (disconnectPending_.exchange(false)) events_->ShowDisconnectBox();
  if (AwaitFailed()) events_->NetConnectFailure();
}

void NetClient::Shutdown() {
  transport_.Shutdown();
}

void NetClient::RecordConnectFailure(ServerKind kind) {
  if (kind == ServerKind::LogicServer) {
    connectResult_ = NetState::ConnectLogicServerFail;
  } else if (kind == ServerKind::BalancServer) {
    eng::Log::Error("连接负载均衡服务器失败");
    connectResult_ = NetState::RandomConnectAddress;
  }
}

// Worker thread.
void NetClient::OnConnect(ServerKind kind, std::error_code ec) {
  if (ec) {
    eng::Log::Error("网络连接异常2：" + ec.message());
    RecordConnectFailure(kind);
    return;
  }
  if (kind == ServerKind::BalancServer) {
    {
      // The start screen waits on this connection for the answer.
      std::lock_guard lock(awaitLock_);
      await_ = {true, false, "SCServerInfo", {}};
      awaiting_ = true;
    }
    // Sent from the worker thread: a failure becomes the pending notice.
    if (!transport_.Send(EncodeFrame(proto::Build(proto::CSServerInfo{})))) {
      disconnectPending_ = true;
    }
  } else if (kind == ServerKind::LogicServer) {
    connectResult_ = NetState::ConnectLogicServerSuccess;
  }
}

// Worker thread.
void NetClient::OnReceive(const uint8_t* data, size_t size) {
  bool overflow = false;
  try {
    const SplitResult result = recvQueue_.ReceivePayloads(
        {data, size}, [&](std::span<const uint8_t> payload, std::string_view name) {
          if (overflow) return;
          const bool awaited = IsAwaited(name);
          if (!dispatcher.EnqueuePayload(payload)) {
            overflow = true;
            return;
          }
          if (awaited) ClearAwait();
        });
    if (result == SplitResult::Ok && !overflow) return;
    // The stream cannot be resynchronised after a bad length: end the
    // connection instead of buffering what follows. The splitter has dropped
    // the held bytes; the next send finds the connection down.
    if (overflow) {
      // Logged once: the connection ends here, so no later read can repeat it.
      eng::Log::Error("ReceiveCbgame异常消息:over " + std::to_string(maxReceiveMessages) +
                      " messages or " + std::to_string(maxReceiveBytes) +
                      " bytes wait for dispatch");
    } else if (result == SplitResult::BadLength) {
      eng::Log::Error("ReceiveCbgame异常消息:frame length out of range");
    }
  } catch (const std::exception& e) {
    eng::Log::Error(std::string("ReceiveCbgame异常消息:") + e.what());
  }
  transport_.Close();
  FailAwait("sent a bad stream");
}

// Worker thread. The server ended the stream or a read failed: the connection
// is down, which the next send reports with the disconnect box.
void NetClient::OnClosed(std::error_code ec) {
  if (!eng::IsEndOfStream(ec)) {
    eng::Log::Error("ReceiveCbgame异常消息:" + ec.message());
  }
  FailAwait("closed the connection");
}

// Worker thread.
void NetClient::OnSendFailed(std::error_code ec) {
  eng::Log::Error("SendCb发送消息异常：" + ec.message());
  disconnectPending_ = true;
}

}  // namespace aero
