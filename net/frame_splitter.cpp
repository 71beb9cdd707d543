#include "net/frame_splitter.h"

#include <algorithm>

#include "engine/core/log.h"

namespace aero {
namespace {

int32_t LengthAt(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 |
                              static_cast<uint32_t>(p[3]) << 24);
}

// Consumes the bytes of the frames already handled, however the split ends.
struct ConsumeOnExit {
  ByteQueue& queue;
  size_t done = 0;
  ~ConsumeOnExit() { queue.Consume(done); }
};

}  // namespace

SplitResult SplitFrames(ByteQueue& queue, const MessageSink& onMessage) {
  ConsumeOnExit consumed{queue};
  const size_t count = queue.Count();
  while (count - consumed.done >= 5) {
    const uint8_t* front = queue.Bytes() + consumed.done;
    const size_t held = count - consumed.done;
    const int32_t n = LengthAt(front);
    if (n < 1 || n > kMaxFrameLength || held > static_cast<size_t>(kMaxFrameLength)) {
      consumed.done = count;
      return SplitResult::BadLength;
    }
    if (held - 4 < static_cast<size_t>(n)) break;  // the payload is not complete yet
    if (n < 4) {
      eng::Log::Info("消息处理失败ProcessReceive：");
      consumed.done = count;
      return SplitResult::ShortPayload;
    }
    auto msg = NetMsg::FromPayload({front + 4, static_cast<size_t>(n)});
    consumed.done += 4 + static_cast<size_t>(n);
    if (!msg->GetName().empty()) onMessage(std::move(msg));
  }
  return SplitResult::Ok;
}

std::vector<uint8_t> EncodeFrame(const NetMsgBase& message) {
  const std::vector<uint8_t>& payload = message.Encode();
  std::vector<uint8_t> frame(4 + payload.size());
  const auto n = static_cast<uint32_t>(payload.size());
  frame[0] = static_cast<uint8_t>(n);
  frame[1] = static_cast<uint8_t>(n >> 8);
  frame[2] = static_cast<uint8_t>(n >> 16);
  frame[3] = static_cast<uint8_t>(n >> 24);
  std::copy(payload.begin(), payload.end(), frame.begin() + 4);
  return frame;
}

SplitResult FrameSplitter::Receive(std::span<const uint8_t> bytes, const MessageSink& onMessage) {
  if (Stopped()) return result_;
  queue_.Append(bytes);
  result_ = SplitFrames(queue_, onMessage);
  return result_;
}

void FrameSplitter::Reset() {
  queue_.Consume(queue_.Count());
  result_ = SplitResult::Ok;
}

}  // namespace aero
