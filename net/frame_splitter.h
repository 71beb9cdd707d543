#pragma once
// Frames on the TCP stream: a little-endian int32 payload length N, then the N
// payload bytes. The splitter takes every complete frame out of a ByteQueue,
// decodes it into a NetMsg and hands it on; frames whose name is empty or
// malformed are dropped. There is no resynchronisation: after a bad length the
// stream cannot be trusted, so the held bytes are dropped and the caller is
// told to close the connection.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "net/byte_queue.h"
#include "net/net_msg.h"

namespace aero {

// Largest payload length a receiver accepts, and the most bytes it buffers.
inline constexpr int32_t kMaxFrameLength = 10485760;
// Size of one socket read and the receive buffer's initial capacity.
inline constexpr size_t kReadBufferSize = 16384;

enum class SplitResult {
  Ok,            // every complete frame was taken; a partial one may wait
  BadLength,     // N < 1, N > kMaxFrameLength, or more than kMaxFrameLength bytes buffered
  ShortPayload,  // 1 <= N < 4: no message can be that short
};

// Receives each decoded message (read position 0, name not empty), in order.
using MessageSink = std::function<void(std::unique_ptr<NetMsg>)>;

namespace detail {
inline int32_t FrameLengthAt(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 |
                              static_cast<uint32_t>(p[3]) << 24);
}
void LogShortPayload();

// Splits the frames of data[done, count): each payload whose name is not
// empty goes to sink(payload, name) in place, `done` moving past each frame
// before its payload is handed on. Stops at an incomplete frame.
template <class Sink>
SplitResult SplitRange(const uint8_t* data, size_t count, size_t& done, Sink& sink) {
  while (count - done >= 5) {
    const uint8_t* front = data + done;
    const size_t held = count - done;
    const int32_t n = FrameLengthAt(front);
    if (n < 1 || n > kMaxFrameLength || held > static_cast<size_t>(kMaxFrameLength)) {
      return SplitResult::BadLength;
    }
    if (held - 4 < static_cast<size_t>(n)) break;  // the payload is not complete yet
    if (n < 4) {
      LogShortPayload();
      return SplitResult::ShortPayload;
    }
    const std::span<const uint8_t> payload{front + 4, static_cast<size_t>(n)};
    done += 4 + static_cast<size_t>(n);
    if (const std::string_view name = PayloadName(payload); !name.empty()) sink(payload, name);
  }
  return SplitResult::Ok;
}
}  // namespace detail

// SplitFrames without a message per frame: each payload (and the raw bytes
// of its name) goes to sink(std::span<const uint8_t>, std::string_view) as it
// lies in the queue, valid only during the call. Same rules as SplitFrames.
template <class Sink>
SplitResult SplitPayloads(ByteQueue& queue, Sink&& sink) {
  size_t done = 0;
  struct ConsumeOnExit {
    ByteQueue& queue;
    size_t& done;
    ~ConsumeOnExit() { queue.Consume(done); }
  } consumed{queue, done};
  const size_t count = queue.Count();
  const SplitResult result = detail::SplitRange(queue.Bytes(), count, done, sink);
  if (result != SplitResult::Ok) done = count;
  return result;
}

// Takes every complete frame from the front of `queue` while at least 5 bytes
// are held. On BadLength or ShortPayload the whole queue is emptied (frames
// handed on before the bad one stay handed on); ShortPayload also logs
// "消息处理失败ProcessReceive：" at information level. The caller should then
// close the connection. If `onMessage` throws, the frames handed on so far,
// including the one it was given, are consumed and the exception propagates.
SplitResult SplitFrames(ByteQueue& queue, const MessageSink& onMessage);

// The frame for one message: its payload length, then the payload.
std::vector<uint8_t> EncodeFrame(const NetMsgBase& message);
// The same into `frame` (replacing what it held, keeping its storage).
void EncodeFrameInto(const NetMsgBase& message, std::vector<uint8_t>& frame);

// A connection's receive side: appends each read to its queue and splits it.
// Once a split has failed it stays stopped and drops every later byte, so the
// buffer cannot grow without bound, until Reset (a new connection).
class FrameSplitter {
 public:
  explicit FrameSplitter(size_t capacity = kReadBufferSize) : queue_(capacity) {}

  // Appends `bytes` and splits; returns the first failure (and every call
  // after it returns that failure again, without looking at the bytes).
  SplitResult Receive(std::span<const uint8_t> bytes, const MessageSink& onMessage);
  // The same, handing each payload in place as SplitPayloads does: frames
  // that lie whole in `bytes` are read from it where they are; only a frame
  // split across reads waits in the queue.
  template <class Sink>
  SplitResult ReceivePayloads(std::span<const uint8_t> bytes, Sink&& sink);
  // Forgets any partial frame and the failure.
  void Reset();

  bool Stopped() const { return result_ != SplitResult::Ok; }
  const ByteQueue& Queue() const { return queue_; }

 private:
  ByteQueue queue_;
  SplitResult result_ = SplitResult::Ok;
};

template <class Sink>
SplitResult FrameSplitter::ReceivePayloads(std::span<const uint8_t> bytes, Sink&& sink) {
  if (Stopped()) return result_;
  if (queue_.Count() > 0) {
    queue_.Append(bytes);
    result_ = SplitPayloads(queue_, sink);
    return result_;
  }
  // Nothing held: split the read itself, then keep what is left of it (a
  // partial frame, or the frames after one whose sink threw).
  size_t done = 0;
  bool failed = false;
  struct KeepRest {
    ByteQueue& queue;
    std::span<const uint8_t> bytes;
    size_t& done;
    bool& failed;
    ~KeepRest() {
      if (!failed) queue.Append(bytes, done, bytes.size() - done);
    }
  } rest{queue_, bytes, done, failed};
  result_ = detail::SplitRange(bytes.data(), bytes.size(), done, sink);
  failed = result_ != SplitResult::Ok;
  return result_;
}

}  // namespace aero
