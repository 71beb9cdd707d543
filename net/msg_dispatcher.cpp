#include "net/msg_dispatcher.h"

#include <algorithm>
#include <exception>
#include <mutex>

#include "engine/core/hook_call.h"
#include "engine/core/log.h"
#include "net/utf8.h"

namespace aero {

std::mutex& MsgDispatcher::QueueLock() {
  static std::mutex lock;
  return lock;
}

namespace {
// The message DispatchPending is handing to a handler right now (main thread).
std::unique_ptr<NetMsg>* current = nullptr;
}  // namespace

void MsgDispatcher::AddHandler(const std::string& name, MsgHandler handler) {
  handlers_[name] = std::make_shared<const MsgHandler>(std::move(handler));
}

void MsgDispatcher::RemoveHandler(const std::string& name) {
  if (auto it = handlers_.find(std::string_view(name)); it != handlers_.end()) handlers_.erase(it);
}

bool MsgDispatcher::HasHandler(const std::string& name) const {
  return handlers_.find(std::string_view(name)) != handlers_.end();
}

void MsgDispatcher::Dispatch(NetMsg* message) {
  if (message == nullptr) return;
  message->Rewind();
  // The name as it lies; a name that is not UTF-8 is looked up as GetName
  // reads it.
  const std::string_view raw = PayloadName(message->Encode());
  std::string decoded;
  const bool ascii =
      std::all_of(raw.begin(), raw.end(), [](char c) { return static_cast<uint8_t>(c) < 0x80; });
  const bool plain = ascii || IsValidUtf8(raw);
  if (!plain) decoded = message->GetName();
  const auto it = handlers_.find(plain ? raw : std::string_view(decoded));
  if (it == handlers_.end()) return;
  const std::shared_ptr<const MsgHandler> handler = it->second;
  eng::GuardedCall("", [&] { (*handler)(*message); });
}

std::unique_ptr<NetMsg> MsgDispatcher::TakeMessage() {
  if (current == nullptr || !*current) return nullptr;
  return std::move(*current);
}

bool MsgDispatcher::TakeFirst(NetMsg& into) {
  std::lock_guard lock(QueueLock());
  if (head_ == queued_.size()) return false;
  const Queued first = queued_[head_++];
  into.AssignPayload({store_.data() + first.offset, first.size});
  queuedBytes_ -= std::min(queuedBytes_, first.size);
  if (head_ == queued_.size()) {
    queued_.clear();
    store_.clear();
    head_ = 0;
  }
  return true;
}

void MsgDispatcher::CompactStore() {
  if (head_ == 0) return;
  const size_t from = head_ < queued_.size() ? queued_[head_].offset : store_.size();
  store_.erase(store_.begin(), store_.begin() + static_cast<std::ptrdiff_t>(from));
  queued_.erase(queued_.begin(), queued_.begin() + static_cast<std::ptrdiff_t>(head_));
  for (Queued& q : queued_) q.offset -= from;
  head_ = 0;
}

void MsgDispatcher::DispatchPending() {
  // One reused message per nesting level (a handler may dispatch again).
  if (inFlight_.size() <= static_cast<size_t>(depth_)) inFlight_.resize(depth_ + 1);
  std::unique_ptr<NetMsg>& message = inFlight_[static_cast<size_t>(depth_)];
  std::unique_ptr<NetMsg>* outer = std::exchange(current, &message);
  ++depth_;
  for (int i = 0; i < maxPerFrame; ++i) {
    bool drained = false;
    eng::GuardedCall(
        "刷新函数：",
        [&] {
          if (!message) message = std::make_unique<NetMsg>();
          drained = !TakeFirst(*message);
          if (!drained) Dispatch(message.get());
        },
        eng::LogLevel::Info);
    if (drained) break;
  }
  --depth_;
  current = outer;
}

bool MsgDispatcher::Enqueue(std::unique_ptr<NetMsg> message) {
  if (!message) return true;
  return EnqueuePayload(message->Encode());
}

bool MsgDispatcher::EnqueuePayload(std::span<const uint8_t> payload) {
  const size_t bytes = payload.size();
  std::lock_guard lock(QueueLock());
  if (queued_.size() - head_ >= maxQueued_ ||
      bytes > maxQueuedBytes_ - std::min(queuedBytes_, maxQueuedBytes_)) {
    return false;
  }
  // Payloads already handed on are dropped from the store's front only when
  // it would otherwise grow.
  if (store_.size() + bytes > store_.capacity() || queued_.size() == queued_.capacity()) {
    CompactStore();
  }
  queuedBytes_ += bytes;
  queued_.push_back({store_.size(), bytes});
  store_.insert(store_.end(), payload.begin(), payload.end());
  return true;
}

size_t MsgDispatcher::QueuedCount() const {
  std::lock_guard lock(QueueLock());
  return queued_.size() - head_;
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
