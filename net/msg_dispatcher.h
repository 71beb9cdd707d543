#pragma once
// Meeting point of the receive path and the main thread: a queue of received
// payloads (filled on a network worker thread under the queue lock) and a
// table of one handler per message name. Once per frame DispatchPending hands
// at most maxPerFrame queued messages to their handlers, in arrival order; a
// message whose name has no handler at that moment is dropped. The queue is
// bounded in messages and payload bytes, far above any fight's rate, so a
// flooding server cannot grow the client without end.
//
// Queued payloads lie back to back in one byte store, and each is handed to
// its handler in a message the dispatcher keeps and reuses: once the store and
// the message have grown to the traffic, receiving allocates nothing. A
// handler that keeps a message past its call takes it (TakeMessage).
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "net/net_msg.h"

namespace aero {

// Handles one received message. The message arrives with its read position at
// 0, so the handler first reads the name, then the fields. The message is
// valid during the call only.
using MsgHandler = std::function<void(NetMsg&)>;

// Hashes message names, so a table keyed by them is searched with the bytes
// of a received name, without making a string.
struct MsgNameHash {
  using is_transparent = void;
  size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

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
  // Any thread: the same for a payload as it lies in a receive buffer (copied
  // into the queue's store).
  bool EnqueuePayload(std::span<const uint8_t> payload);

  // Main thread, inside a handler run by DispatchPending: the message being
  // handled, taken out of the dispatcher for the handler to keep (it is then
  // no longer reused). Null outside such a call.
  static std::unique_ptr<NetMsg> TakeMessage();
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
  struct Queued {
    size_t offset = 0;  // into store_
    size_t size = 0;
  };
  // Moves the first queued payload into `into`; false when none is queued.
  bool TakeFirst(NetMsg& into);
  // Drops the payloads already handed on from the front of the store (lock held).
  void CompactStore();

  // Guarded by QueueLock().
  std::vector<uint8_t> store_;
  std::vector<Queued> queued_;
  size_t head_ = 0;  // queued_[head_] is the first waiting
  size_t queuedBytes_ = 0;
  size_t maxQueued_ = kDefaultMaxQueued;
  size_t maxQueuedBytes_ = kDefaultMaxQueuedBytes;

  // Main thread. Shared so a handler that removes or replaces itself runs to its end.
  std::unordered_map<std::string, std::shared_ptr<const MsgHandler>, MsgNameHash, std::equal_to<>>
      handlers_;
  // Main thread: the reused messages of DispatchPending, one per nesting level.
  std::deque<std::unique_ptr<NetMsg>> inFlight_;  // references stay valid as it grows
  int depth_ = 0;
};

}  // namespace aero
