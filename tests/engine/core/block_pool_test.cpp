// Pooled storage: places are aligned and never shared between live
// instances, a freed place comes back for the next instance, and a larger
// derived class never lands in a place cut for its base.
#include "engine/core/block_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace eng::test {
namespace {

struct alignas(64) Pooled {
  AEROLARK_POOLED_STORAGE(Pooled)
  virtual ~Pooled() = default;
  std::uint64_t value = 7;
};

struct Larger : Pooled {
  std::uint8_t more[300] = {};
};

std::uintptr_t At(const void* p) {
  return reinterpret_cast<std::uintptr_t>(p);
}

TEST(BlockPoolTest, LivePlacesAreAlignedAndApartAndAFreedOneIsTakenNext) {
  std::vector<std::unique_ptr<Pooled>> live;
  std::set<std::uintptr_t> places;
  // More than one block's worth.
  for (int i = 0; i < 3000; ++i) {
    live.push_back(std::make_unique<Pooled>());
    EXPECT_EQ(At(live.back().get()) % 64, 0u);
    places.insert(At(live.back().get()));
  }
  EXPECT_EQ(places.size(), live.size());
  const void* freed = live[1234].get();
  live[1234].reset();
  live[1234] = std::make_unique<Pooled>();
  EXPECT_EQ(live[1234]->value, 7u);  // constructed anew in the place
#ifndef AEROLARK_BLOCK_POOL_OFF
  EXPECT_EQ(live[1234].get(), freed);
#else
  (void)freed;
#endif
}

TEST(BlockPoolTest, ALargerDerivedClassTakesItsOwnMemory) {
  std::vector<std::unique_ptr<Pooled>> live;
  for (int i = 0; i < 8; ++i) live.push_back(std::make_unique<Pooled>());
  live[3].reset();
  std::unique_ptr<Pooled> larger = std::make_unique<Larger>();
  live[3] = std::make_unique<Pooled>();
  const std::uintptr_t low = At(larger.get()), high = low + sizeof(Larger);
  for (const auto& p : live) {
    const std::uintptr_t at = At(p.get());
    EXPECT_TRUE(at + sizeof(Pooled) <= low || at >= high) << "a pooled place inside the larger one";
  }
}

}  // namespace
}  // namespace eng::test
