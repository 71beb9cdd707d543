#include "engine/render/large_pages.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace eng::large_pages {
namespace {

#if defined(__linux__)
// The system's small pages a block of `bytes` takes, whole.
std::size_t Mapped(std::size_t bytes) {
  static const auto small = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  return (bytes + small - 1) / small * small;
}
#endif

}  // namespace

void* Allocate(std::size_t bytes) {
  bytes = std::max<std::size_t>(bytes, 1);
#if defined(__linux__)
  if (bytes >= kPageBytes && bytes <= SIZE_MAX - 2 * kPageBytes) {
    // A large page more than needed, then all but the aligned block given
    // back. Only the whole large pages the block fills are marked for them
    // (a hint: small pages still work); its last part stays on small pages
    // and ends with the block, so a picture takes what it uses and not a
    // large page's worth more.
    const std::size_t size = Mapped(bytes);
    void* mapped = ::mmap(nullptr, size + kPageBytes, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kPageBytes - 1) / kPageBytes * kPageBytes;
    if (aligned > start) ::munmap(mapped, aligned - start);
    const std::size_t tail = start + size + kPageBytes - (aligned + size);
    if (tail > 0) ::munmap(reinterpret_cast<void*>(aligned + size), tail);
    void* block = reinterpret_cast<void*>(aligned);
    ::madvise(block, bytes / kPageBytes * kPageBytes, MADV_HUGEPAGE);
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
    ::munmap(block, Mapped(bytes));
    return;
  }
#endif
  std::free(block);
}

}  // namespace eng::large_pages
