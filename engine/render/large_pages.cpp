#include "engine/render/large_pages.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace eng::large_pages {
namespace {

#if defined(__linux__)
// The whole large pages a block of `bytes` takes.
std::size_t Rounded(std::size_t bytes) {
  return (bytes + kPageBytes - 1) / kPageBytes * kPageBytes;
}
#endif

}  // namespace

void* Allocate(std::size_t bytes) {
  bytes = std::max<std::size_t>(bytes, 1);
#if defined(__linux__)
  if (bytes >= kPageBytes && bytes <= SIZE_MAX - 2 * kPageBytes) {
    // One page more than needed, then the unaligned ends given back.
    const std::size_t size = Rounded(bytes);
    void* mapped = ::mmap(nullptr, size + kPageBytes, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kPageBytes - 1) / kPageBytes * kPageBytes;
    if (aligned > start) ::munmap(mapped, aligned - start);
    const std::size_t tail = start + size + kPageBytes - (aligned + size);
    if (tail > 0) ::munmap(reinterpret_cast<void*>(aligned + size), tail);
    void* block = reinterpret_cast<void*>(aligned);
    ::madvise(block, size, MADV_HUGEPAGE);  // only a hint: small pages still work
    return block;
  }
#endif
  return std::calloc(bytes, 1);
}

void Free(void* block, std::size_t bytes) noexcept {
  if (!block) return;
  bytes = std::max<std::size_t>(bytes, 1);
#if defined(__linux__)
  if (bytes >= kPageBytes && bytes <= SIZE_MAX - 2 * kPageBytes) {
    ::munmap(block, Rounded(bytes));
    return;
  }
#endif
  std::free(block);
}

}  // namespace eng::large_pages
