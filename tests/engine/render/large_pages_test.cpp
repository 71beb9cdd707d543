#include "engine/render/large_pages.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/render/frame_buffer.h"

namespace eng {
namespace {

// Small and large blocks, the edge at one large page included: each is
// zeroed, writable to its last byte, and large ones start on a large page.
TEST(LargePages, BlocksAreZeroedWritableAndLargeOnesAligned) {
  const std::size_t page = large_pages::kPageBytes;
  for (std::size_t bytes : {std::size_t(0), std::size_t(1), std::size_t(4096), page - 1, page,
                            page + 1, 3 * page + 12345}) {
    SCOPED_TRACE(bytes);
    auto* block = static_cast<unsigned char*>(large_pages::Allocate(bytes));
    ASSERT_NE(block, nullptr);
    const std::size_t used = std::max<std::size_t>(bytes, 1);
    EXPECT_TRUE(std::all_of(block, block + used, [](unsigned char b) { return b == 0; }));
    if (bytes >= page) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % page, 0u);
    }
    std::memset(block, 0xab, used);
    EXPECT_EQ(block[used - 1], 0xab);
    large_pages::Free(block, bytes);
  }
  large_pages::Free(nullptr, page);  // nothing to give back
}

// A large block ends with the small page its last byte is on: nothing is
// mapped after it, so no large page past its end can fill with memory it
// does not use (a 1280 x 720 picture is 1.76 large pages); and giving it back
// unmaps all of it.
TEST(LargePages, ALargeBlockEndsWithItsLastSmallPage) {
  const std::size_t page = large_pages::kPageBytes;
  const auto small = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  std::vector<unsigned char> resident(1);
  const auto mapped = [&resident](const unsigned char* at, std::size_t length) {
    errno = 0;
    return ::mincore(const_cast<unsigned char*>(at), length, resident.data()) == 0;
  };
  for (std::size_t bytes : {page, 2 * page, page + 1, std::size_t(1280 * 720 * 4) + 100}) {
    SCOPED_TRACE(bytes);
    auto* block = static_cast<unsigned char*>(large_pages::Allocate(bytes));
    ASSERT_NE(block, nullptr);
    block[bytes - 1] = 1;
    const unsigned char* end = block + (bytes + small - 1) / small * small;
    EXPECT_TRUE(mapped(end - small, small));
    EXPECT_FALSE(mapped(end, small));
    EXPECT_EQ(errno, ENOMEM);
    large_pages::Free(block, bytes);
    EXPECT_FALSE(mapped(block, small));
    EXPECT_FALSE(mapped(end - small, small));
  }
}

// A picture of a large page or more keeps its pixels through a copy and a
// resize down and up, as the frame's buffers do between screens.
TEST(LargePages, FrameBuffersKeepTheirPixelsAcrossCopiesAndResizes) {
  FrameBuffer big(1280, 720);
  big.Clear({10, 20, 30, 255});
  big.SetPixel(1279, 719, {1, 2, 3, 4});
  FrameBuffer copy;
  copy.CopyFrom(big);
  EXPECT_EQ(copy.Pixel(0, 0), (Rgba8{10, 20, 30, 255}));
  EXPECT_EQ(copy.Pixel(1279, 719), (Rgba8{1, 2, 3, 4}));
  copy.Resize(16, 8);
  EXPECT_EQ(copy.Pixel(15, 7), (Rgba8{0, 0, 0, 255}));
  copy.Resize(1280, 720);
  EXPECT_EQ(copy.Pixel(1279, 719), (Rgba8{0, 0, 0, 255}));
  std::vector<int, LargePageAllocator<int>> values(1 << 20, 7);
  values.push_back(8);
  EXPECT_EQ(values.front(), 7);
  EXPECT_EQ(values.back(), 8);
}

}  // namespace
}  // namespace eng
