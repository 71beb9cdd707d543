/*
 * Turns values into the bytes of a message payload and back. Writes go through AppendRaw and
 * extend bytes_ at its end; reads start at readPos_, check that the whole value fits, and move
 * readPos_ only on success, so it never passes the payload's end. Nothing in the payload marks a
 * field's type, so reads must follow the order and widths of the writes. ReadString and
 * PeekStringAt share StringAt, which does the bounds checks for both.
 */
#include "net/net_msg.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "net/utf8.h"

namespace aero {
namespace {

// Assembled byte by byte, so the result depends on neither the machine's byte order nor the
// alignment of p. The bytes 2C 01 00 00 give 300.
uint32_t LoadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint64_t LoadU64(const uint8_t* p) {
  return static_cast<uint64_t>(LoadU32(p)) | static_cast<uint64_t>(LoadU32(p + 4)) << 32;
}

void StoreU32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

// With 10 bytes, offset 8 and count 5 give the last 2; offset 11 gives an empty span. Without the
// first test, size() - offset would wrap around.
std::span<const uint8_t> Clamp(std::span<const uint8_t> bytes, size_t offset, size_t count) {
  if (offset > bytes.size()) return {};
  return bytes.subspan(offset, std::min(count, bytes.size() - offset));
}

}  // namespace

std::unique_ptr<NetMsgBase> NetMsgBase::Decode(std::span<const uint8_t>, size_t, size_t) const {
  return std::make_unique<NetMsgBase>();
}

const std::vector<uint8_t>& NetMsgBase::Encode() const {
  static const std::vector<uint8_t> empty;
  return empty;
}

std::string NetMsgBase::GetName() {
  return {};
}

std::unique_ptr<NetMsg> NetMsg::FromPayload(std::span<const uint8_t> payload) {
  auto msg = std::make_unique<NetMsg>();
  msg->bytes_.assign(payload.begin(), payload.end());
  return msg;
}

std::unique_ptr<NetMsgBase> NetMsg::Decode(std::span<const uint8_t> bytes, size_t offset,
                                           size_t count) const {
  return FromPayload(Clamp(bytes, offset, count));
}

void NetMsg::AssignPayload(std::span<const uint8_t> payload) {
  bytes_.assign(payload.begin(), payload.end());
  readPos_ = 0;
  allFinite_ = true;
}

// Rewinds even when fields were already read, so the next ReadString returns the name again.
std::string NetMsg::GetName() {
  std::string name = PeekStringAt(0);
  readPos_ = 0;
  return name;
}

void NetMsg::AppendRaw(const void* data, size_t n) {
  // Most messages are a name and a few fields: one allocation, not a growth per field.
  if (bytes_.capacity() == 0) bytes_.reserve(64);
  const auto* p = static_cast<const uint8_t*>(data);
  bytes_.insert(bytes_.end(), p, p + n);
}

void NetMsg::WriteInt(int32_t value) {
  uint8_t b[4];
  StoreU32(b, static_cast<uint32_t>(value));
  AppendRaw(b, 4);
}

void NetMsg::WriteFloat(float value) {
  if (!std::isfinite(value)) allFinite_ = false;
  WriteInt(std::bit_cast<int32_t>(value));
}

void NetMsg::WriteLong(int64_t value) {
  // Shifted as unsigned; the low half goes first, as LoadU64 expects.
  const auto v = static_cast<uint64_t>(value);
  WriteInt(static_cast<int32_t>(static_cast<uint32_t>(v)));
  WriteInt(static_cast<int32_t>(static_cast<uint32_t>(v >> 32)));
}

void NetMsg::WriteString(std::string_view text) {
  std::string fixed;
  // Repaired before the count is written, because U+FFFD takes three bytes: a lone FF goes out
  // with count 3. The repaired copy lives outside this block since text points into it until
  // AppendRaw.
  if (!IsValidUtf8(text)) {
    fixed = DecodeUtf8Lossy(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    text = fixed;
  }
  WriteInt(static_cast<int32_t>(text.size()));
  AppendRaw(text.data(), text.size());
}

int32_t NetMsg::ReadInt() {
  if (!Fits(4)) return 0;
  const auto v = static_cast<int32_t>(LoadU32(bytes_.data() + readPos_));
  readPos_ += 4;
  return v;
}

float NetMsg::ReadFloat() {
  if (!Fits(4)) return 0.0f;
  const float v = std::bit_cast<float>(LoadU32(bytes_.data() + readPos_));
  readPos_ += 4;
  return v;
}

int64_t NetMsg::ReadLong() {
  if (!Fits(8)) return 0;
  const auto v = static_cast<int64_t>(LoadU64(bytes_.data() + readPos_));
  readPos_ += 8;
  return v;
}

bool NetMsg::StringAt(size_t offset, std::string& text, size_t& next) const {
  const size_t size = bytes_.size();
  if (offset > size || size - offset < 4) return false;
  // A count of 0 is a valid empty string: ReadString returns "" and moves on by 4, while a failed
  // read returns "" and stays put.
  const auto count = static_cast<int32_t>(LoadU32(bytes_.data() + offset));
  // Compared against what is left, so the sum cannot overflow.
  if (count < 0 || static_cast<size_t>(count) > size - offset - 4) return false;
  text = DecodeUtf8Lossy(bytes_.data() + offset + 4, static_cast<size_t>(count));
  next = offset + 4 + static_cast<size_t>(count);
  return true;
}

std::string NetMsg::ReadString() {
  std::string text;
  size_t next = 0;
  if (StringAt(readPos_, text, next)) readPos_ = next;
  return text;
}

std::string NetMsg::PeekStringAt(size_t offset) const {
  std::string text;
  size_t next = 0;
  StringAt(offset, text, next);
  return text;
}

}  // namespace aero
