#pragma once
// Memory for the buffers a draw sweeps whole every frame (pictures, depth):
// blocks of a large page or more come straight from the system, aligned to
// large pages and the whole large pages they fill marked for them, so a sweep
// over a 1280 x 720 picture does not miss the processor's address cache on
// every small page; a block's last part, short of a large page, stays on
// small pages, so it takes no more memory than it uses. Smaller blocks come
// from the heap. Every block reads as zeros when it is new.
#include <cstddef>
#include <limits>
#include <new>

namespace eng {

namespace large_pages {

constexpr std::size_t kPageBytes = std::size_t(2) << 20;

// Zeroed memory for `bytes` (at least 1); null when there is none to give.
void* Allocate(std::size_t bytes);
// Gives back a block of Allocate with the same `bytes`.
void Free(void* block, std::size_t bytes) noexcept;

}  // namespace large_pages

// For containers of such buffers.
template <class T>
struct LargePageAllocator {
  using value_type = T;  // NOLINT: the name containers look for

  LargePageAllocator() = default;
  template <class U>
  LargePageAllocator(const LargePageAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
    void* block = large_pages::Allocate(n * sizeof(T));
    if (!block) throw std::bad_alloc();
    return static_cast<T*>(block);
  }
  void deallocate(T* block, std::size_t n) noexcept { large_pages::Free(block, n * sizeof(T)); }

  template <class U>
  friend bool operator==(const LargePageAllocator&, const LargePageAllocator<U>&) {
    return true;
  }
};

}  // namespace eng
