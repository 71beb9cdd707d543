#pragma once
// Growable byte buffer in which received bytes wait until a whole frame is
// present. Bytes 0 to Count()-1 are held; the storage never shrinks, so it
// settles at the largest backlog the connection has held.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace aero {

class ByteQueue {
 public:
  explicit ByteQueue(size_t capacity = 16384);

  // Copies `n` bytes of `source` from `offset` behind the held bytes. Offsets
  // and lengths outside `source` are clamped to it.
  void Append(std::span<const uint8_t> source, size_t offset, size_t n);
  void Append(std::span<const uint8_t> source) { Append(source, 0, source.size()); }
  // Drops the first `n` held bytes; n >= Count() empties the queue.
  void Consume(size_t n);

  size_t Count() const { return count_; }
  // The held bytes (Count() of them) at the front of the storage.
  const uint8_t* Bytes() const { return storage_.data(); }
  std::span<const uint8_t> Held() const { return {storage_.data(), count_}; }
  size_t Capacity() const { return storage_.size(); }

 private:
  std::vector<uint8_t> storage_;
  size_t count_ = 0;
};

}  // namespace aero
