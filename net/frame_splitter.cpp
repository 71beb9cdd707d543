#include "net/frame_splitter.h"

#include <algorithm>

#include "engine/core/log.h"

namespace aero {
namespace detail {

void LogShortPayload() {
  eng::Log::Info("消息处理失败ProcessReceive：");
}

}  // namespace detail

SplitResult SplitFrames(ByteQueue& queue, const MessageSink& onMessage) {
  return SplitPayloads(queue, [&onMessage](std::span<const uint8_t> payload, std::string_view) {
    onMessage(NetMsg::FromPayload(payload));
  });
}

std::vector<uint8_t> EncodeFrame(const NetMsgBase& message) {
  std::vector<uint8_t> frame;
  EncodeFrameInto(message, frame);
  return frame;
}

void EncodeFrameInto(const NetMsgBase& message, std::vector<uint8_t>& frame) {
  const std::vector<uint8_t>& payload = message.Encode();
  const auto n = static_cast<uint32_t>(payload.size());
  frame.resize(4 + payload.size());
  frame[0] = static_cast<uint8_t>(n);
  frame[1] = static_cast<uint8_t>(n >> 8);
  frame[2] = static_cast<uint8_t>(n >> 16);
  frame[3] = static_cast<uint8_t>(n >> 24);
  std::copy(payload.begin(), payload.end(), frame.begin() + 4);
}

SplitResult FrameSplitter::Receive(std::span<const uint8_t> bytes, const MessageSink& onMessage) {
  return ReceivePayloads(bytes, [&onMessage](std::span<const uint8_t> payload, std::string_view) {
    onMessage(NetMsg::FromPayload(payload));
  });
}

void FrameSplitter::Reset() {
  queue_.Consume(queue_.Count());
  result_ = SplitResult::Ok;
}

}  // namespace aero
