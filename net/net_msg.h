#pragma once
// One server message: a flat little-endian payload whose first field is the
// message name, followed by the message's fields in a fixed order with no type
// tags. Writers append; readers fail soft: a value that does not lie wholly
// inside the payload reads as 0 or the empty string and leaves the read
// position where it was.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace aero {

// Abstract base of messages. The receive path keeps one instance only to call
// Decode on it.
class NetMsgBase {
 public:
  virtual ~NetMsgBase() = default;

  // A new message built from `count` bytes of `bytes` starting at `offset`
  // (clamped to the span). Base form: a new empty base message.
  virtual std::unique_ptr<NetMsgBase> Decode(std::span<const uint8_t> bytes, size_t offset,
                                             size_t count) const;
  // The payload bytes. Base form: empty.
  virtual const std::vector<uint8_t>& Encode() const;
  // The message name. Base form: the empty string.
  virtual std::string GetName();
};

// The only message class. Used by one thread at a time.
class NetMsg final : public NetMsgBase {
 public:
  NetMsg() = default;

  // A message whose payload is a copy of `payload`, read position 0.
  static std::unique_ptr<NetMsg> FromPayload(std::span<const uint8_t> payload);

  std::unique_ptr<NetMsgBase> Decode(std::span<const uint8_t> bytes, size_t offset,
                                     size_t count) const override;
  // The payload as written (no copy).
  const std::vector<uint8_t>& Encode() const override { return bytes_; }
  // The string at payload offset 0 (empty when no whole string is there);
  // rewinds the read position to 0.
  std::string GetName() override;

  // Appends the UTF-8 byte count as an int, then the bytes. Text that is not
  // well-formed UTF-8 is sent with U+FFFD in place of each bad sequence.
  void WriteString(std::string_view text);
  void WriteInt(int32_t value);
  // A value that is not finite is written as given but marks the message:
  // the connection refuses to send it (allFinite()).
  void WriteFloat(float value);
  // Longs only travel from the server; the scripted test server writes them.
  void WriteLong(int64_t value);

  int32_t ReadInt();
  float ReadFloat();
  int64_t ReadLong();
  // An int count L, then L bytes of UTF-8. A count that is negative or runs
  // past the payload gives "" and leaves the read position.
  std::string ReadString();
  // The string whose count starts at `offset`, by ReadString's rules, without
  // touching the read position.
  std::string PeekStringAt(size_t offset) const;

  // Empties the payload (keeping the storage) and rewinds: for building the
  // next message into the same one.
  void Clear() {
    bytes_.clear();
    readPos_ = 0;
    allFinite_ = true;
  }
  // Replaces the payload with a copy of `payload` (keeping the storage) and
  // rewinds: for a message that is reused.
  void AssignPayload(std::span<const uint8_t> payload);
  // The read position back to 0.
  void Rewind() { readPos_ = 0; }

  // False once a float that is not finite was written (until Clear).
  bool allFinite() const { return allFinite_; }

  // Byte offset of the next read, 0 to the payload size.
  size_t readPos() const { return readPos_; }
  // Payload bytes from the read position to the end.
  size_t Remaining() const { return bytes_.size() - readPos_; }

 private:
  bool Fits(size_t width) const { return width <= Remaining(); }
  // The string at `offset`; sets `next` to the offset behind it on success.
  bool StringAt(size_t offset, std::string& text, size_t& next) const;
  void AppendRaw(const void* data, size_t n);

  std::vector<uint8_t> bytes_;
  size_t readPos_ = 0;
  bool allFinite_ = true;
};

// The name bytes at the start of a payload as they lie (UTF-8 not checked):
// empty when no whole non-empty string is there, exactly when the message's
// GetName() would be empty.
inline std::string_view PayloadName(std::span<const uint8_t> payload) {
  if (payload.size() < 4) return {};
  const uint8_t* p = payload.data();
  const auto count =
      static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
  if (count <= 0 || static_cast<size_t>(count) > payload.size() - 4) return {};
  return {reinterpret_cast<const char*>(p + 4), static_cast<size_t>(count)};
}

}  // namespace aero
