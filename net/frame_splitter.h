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

// Takes every complete frame from the front of `queue` while at least 5 bytes
// are held. On BadLength or ShortPayload the whole queue is emptied (frames
// handed on before the bad one stay handed on); ShortPayload also logs
// "消息处理失败ProcessReceive：" at information level. The caller should then
// close the connection. If `onMessage` throws, the frames handed on so far,
// including the one it was given, are consumed and the exception propagates.
SplitResult SplitFrames(ByteQueue& queue, const MessageSink& onMessage);

// The frame for one message: its payload length, then the payload.
std::vector<uint8_t> EncodeFrame(const NetMsgBase& message);

// A connection's receive side: appends each read to its queue and splits it.
// Once a split has failed it stays stopped and drops every later byte, so the
// buffer cannot grow without bound, until Reset (a new connection).
class FrameSplitter {
 public:
  explicit FrameSplitter(size_t capacity = kReadBufferSize) : queue_(capacity) {}

  // Appends `bytes` and splits; returns the first failure (and every call
  // after it returns that failure again, without looking at the bytes).
  SplitResult Receive(std::span<const uint8_t> bytes, const MessageSink& onMessage);
  // Forgets any partial frame and the failure.
  void Reset();

  bool Stopped() const { return result_ != SplitResult::Ok; }
  const ByteQueue& Queue() const { return queue_; }

 private:
  ByteQueue queue_;
  SplitResult result_ = SplitResult::Ok;
};

}  // namespace aero
