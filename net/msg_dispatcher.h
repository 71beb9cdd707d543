#pragma once
// Meeting point of the receive path and the main thread: a queue of decoded
// messages (filled on a network worker thread under the queue lock) and a
// table of one handler per message name. Once per frame DispatchPending hands
// at most maxPerFrame queued messages to their handlers, in arrival order; a
// message whose name has no handler at that moment is dropped. The queue is
// bounded in messages and payload bytes, far above any fight's rate, so a
// flooding server cannot grow the client without end.
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "net/net_msg.h"

namespace aero {

// Handles one received message. The message arrives with its read position at
// 0, so the handler first reads the name, then the fields.
using MsgHandler = std::function<void(NetMsg&)>;

class MsgDispatcher {
 public:
  static constexpr int maxPerFrame = 15;
  static constexpr size_t kDefaultMaxQueued = 10000;
  static constexpr size_t kDefaultMaxQueuedBytes = size_t{16} << 20;

  // Main thread. The last registration of a name wins.
  void AddHandler(const std::string& name, MsgHandler handler);
  // Main thread. Removes whatever is registered under `name`. Safe from inside
  // a handler, including the one being run.
  void RemoveHandler(const std::string& name);
  bool HasHandler(const std::string& name) const;

  // Main thread. Hands one message to its handler; null does nothing. A
  // handler's exception is logged at error level and swallowed.
  void Dispatch(NetMsg* message);
  // Main thread, once per frame: up to maxPerFrame queued messages.
  void DispatchPending();

  // Any thread: appends a decoded message, holding the queue lock. False (and
  // the message dropped) when it would take the queue past either bound.
  bool Enqueue(std::unique_ptr<NetMsg> message);
  // Any thread: messages waiting, and the sum of their payload sizes.
  size_t QueuedCount() const;
  size_t QueuedBytes() const;
  // Any thread: the bounds Enqueue keeps.
  void SetQueueLimits(size_t maxMessages, size_t maxBytes);

  // The process-wide lock of the received-message queue, shared by every
  // dispatcher (the shell knows it as GlobalData::msgLock). Never held while a
  // handler runs.
  static std::mutex& QueueLock();

 private:
  std::unique_ptr<NetMsg> TakeFirst();

  // Guarded by QueueLock().
  std::deque<std::unique_ptr<NetMsg>> msgQueue_;
  size_t queuedBytes_ = 0;
  size_t maxQueued_ = kDefaultMaxQueued;
  size_t maxQueuedBytes_ = kDefaultMaxQueuedBytes;
  std::unordered_map<std::string, MsgHandler> handlers_;
};

}  // namespace aero
