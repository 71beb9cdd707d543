#pragma once
// Storage for the instances of one class that come and go by the hundred
// (every shot makes an object, a body and a collider and frees them a few
// seconds on). A class takes it through AEROLARK_POOLED_STORAGE below: its instances
// are cut from blocks of 64 kB, side by side, and a freed one is kept for
// the next, so the physics step's walk over them reads few, nearby lines
// instead of lines spread over the whole heap, and making one seldom reaches
// malloc. Only the memory is pooled: construction, destruction, ids and
// handles are those of any instance (a handle to a freed one reads empty
// however soon its place is reused). The blocks are kept for the whole run.
// Under AddressSanitizer every instance has its own allocation, so a use
// after free is still caught. Main thread only, like the objects it holds.
#include <cstddef>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define AEROLARK_BLOCK_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define AEROLARK_BLOCK_POOL_OFF 1
#endif
#endif

namespace eng::detail {

// Places of `Size` bytes aligned to `Align`, for one class.
template <std::size_t Size, std::size_t Align>
class BlockPool {
  static_assert(Size % Align == 0 && Size >= sizeof(void*));

 public:
  static void* Take() {
#ifdef AEROLARK_BLOCK_POOL_OFF
    return ::operator new(Size, std::align_val_t(Align));
#else
    if (freeList) {
      Free* place = freeList;
      freeList = place->next;
      return place;
    }
    if (cursor == blockEnd) {
      constexpr std::size_t kBlock = Size * (kBlockBytes / Size > 0 ? kBlockBytes / Size : 1);
      // Kept for the whole run: freed places go back to the list, never to malloc.
      cursor = static_cast<std::byte*>(::operator new(kBlock, std::align_val_t(Align)));
      blockEnd = cursor + kBlock;
    }
    void* place = cursor;
    cursor += Size;
    return place;
#endif
  }
  static void Give(void* place) {
#ifdef AEROLARK_BLOCK_POOL_OFF
    ::operator delete(place, std::align_val_t(Align));
#else
    freeList = ::new (place) Free{freeList};
#endif
  }

 private:
  static constexpr std::size_t kBlockBytes = 64 * 1024;
  struct Free {
    Free* next;
  };
  static inline constinit Free* freeList = nullptr;
  static inline constinit std::byte* cursor = nullptr;
  static inline constinit std::byte* blockEnd = nullptr;
};

// The allocation functions of a pooled class `T`: instances of exactly T's
// size and alignment go to its pool; a larger or more aligned derived class's
// go to the ordinary heap, with the alignment it asks for.
template <class T>
struct PooledStorage {
  using Pool = BlockPool<sizeof(T), alignof(T)>;
  static void* New(std::size_t size, std::align_val_t align) {
    if (size == sizeof(T) && align == std::align_val_t(alignof(T))) return Pool::Take();
    return ::operator new(size, align);
  }
  static void Delete(void* place, std::size_t size, std::align_val_t align) {
    if (size == sizeof(T) && align == std::align_val_t(alignof(T))) return Pool::Give(place);
    ::operator delete(place, align);
  }
};

}  // namespace eng::detail

// Declares the class's own allocation functions, taking its instances from
// its pool (inside the class body, public). The class must be over-aligned
// (alignas(64), as the step's hot classes are) so that every `new` of it
// reaches the aligned forms declared here.
#define AEROLARK_POOLED_STORAGE(T)                                                     \
  static void* operator new(std::size_t size, std::align_val_t align) {                \
    return ::eng::detail::PooledStorage<T>::New(size, align);                          \
  }                                                                                    \
  static void operator delete(void* place, std::size_t size, std::align_val_t align) { \
    ::eng::detail::PooledStorage<T>::Delete(place, size, align);                       \
  }
