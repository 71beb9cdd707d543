#include "net/msg_dispatcher.h"

#include <algorithm>
#include <exception>
#include <mutex>

#include "engine/core/hook_call.h"
#include "engine/core/log.h"

namespace aero {

std::mutex& MsgDispatcher::QueueLock() {
  static std::mutex lock;
  return lock;
}

void MsgDispatcher::AddHandler(const std::string& name, MsgHandler handler) {
  handlers_[name] = std::move(handler);
}

void MsgDispatcher::RemoveHandler(const std::string& name) {
  handlers_.erase(name);
}

bool MsgDispatcher::HasHandler(const std::string& name) const {
  return handlers_.contains(name);
}

void MsgDispatcher::Dispatch(NetMsg* message) {
  if (message == nullptr) return;
  const std::string name = message->GetName();
  const auto it = handlers_.find(name);
  if (it == handlers_.end()) return;
  // A copy, so a handler that removes or replaces itself is not destroyed while it runs.
  const MsgHandler handler = it->second;
  eng::GuardedCall("", [&] { handler(*message); });
}

std::unique_ptr<NetMsg> MsgDispatcher::TakeFirst() {
  std::lock_guard lock(QueueLock());
  if (msgQueue_.empty()) return nullptr;
  std::unique_ptr<NetMsg> first = std::move(msgQueue_.front());
  msgQueue_.pop_front();
  queuedBytes_ -= std::min(queuedBytes_, first->Encode().size());
  return first;
}

void MsgDispatcher::DispatchPending() {
  for (int i = 0; i < maxPerFrame; ++i) {
    bool drained = false;
    eng::GuardedCall(
        "刷新函数：",
        [&] {
          const std::unique_ptr<NetMsg> message = TakeFirst();
          drained = !message;
          if (message) Dispatch(message.get());
        },
        eng::LogLevel::Info);
    if (drained) break;
  }
}

bool MsgDispatcher::Enqueue(std::unique_ptr<NetMsg> message) {
  if (!message) return true;
  const size_t bytes = message->Encode().size();
  std::lock_guard lock(QueueLock());
  if (msgQueue_.size() >= maxQueued_ ||
      bytes > maxQueuedBytes_ - std::min(queuedBytes_, maxQueuedBytes_)) {
    return false;
  }
  queuedBytes_ += bytes;
  msgQueue_.push_back(std::move(message));
  return true;
}

size_t MsgDispatcher::QueuedCount() const {
  std::lock_guard lock(QueueLock());
  return msgQueue_.size();
}

size_t MsgDispatcher::QueuedBytes() const {
  std::lock_guard lock(QueueLock());
  return queuedBytes_;
}

void MsgDispatcher::SetQueueLimits(size_t maxMessages, size_t maxBytes) {
  std::lock_guard lock(QueueLock());
  maxQueued_ = maxMessages;
  maxQueuedBytes_ = maxBytes;
}

}  // namespace aero
