#include "net/byte_queue.h"

#include <algorithm>
#include <cstring>

namespace aero {

ByteQueue::ByteQueue(size_t capacity) : storage_(capacity) {}

void ByteQueue::Append(std::span<const uint8_t> source, size_t offset, size_t n) {
  if (offset >= source.size()) return;
  n = std::min(n, source.size() - offset);
  if (n == 0) return;
  if (storage_.size() - count_ < n) {
    // Grow at least geometrically: a large frame assembled from many reads must
    // not copy the whole backlog on every read.
    const size_t wanted = std::max(count_ + n, storage_.size() + storage_.size() / 2);
    storage_.resize(wanted);
  }
  std::memcpy(storage_.data() + count_, source.data() + offset, n);
  count_ += n;
}

void ByteQueue::Consume(size_t n) {
  if (n >= count_) {
    count_ = 0;
    return;
  }
  std::memmove(storage_.data(), storage_.data() + n, count_ - n);
  count_ -= n;
}

}  // namespace aero
