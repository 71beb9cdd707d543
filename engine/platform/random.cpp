/*
 * Draws ints from a shared, mutex-guarded generator seeded once from the system, unless an
 * injected function is set. Each call to Range checks for that function, so a replacement takes
 * effect from the next call.
 */
#include "engine/platform/random.h"

#include <mutex>
#include <random>

namespace eng {
namespace {

struct Source {
  std::mutex mutex;
  std::mt19937 engine{std::random_device{}()};
  std::function<int(int, int)> injected;
};

Source& TheSource() {
  static Source source;
  return source;
}

}  // namespace

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  Source& source = TheSource();
  std::function<int(int, int)> injected;
  {
    std::lock_guard lock(source.mutex);
    if (!source.injected) {
      // This distribution includes its upper bound: Range(0, 6) draws 0 to 5.
      std::uniform_int_distribution<int> pick(minInclusive, maxExclusive - 1);
      return pick(source.engine);
    }
    injected = source.injected;
  }
  // Called outside the lock so that an injected source may itself use Random.
  return injected(minInclusive, maxExclusive);
}

void Random::SetSource(std::function<int(int, int)> source) {
  Source& s = TheSource();
  std::lock_guard lock(s.mutex);
  s.injected = std::move(source);
}

void Random::ResetSource() {
  // A null function leaves the source empty, which Range takes as built-in.
  SetSource(nullptr);
}

}  // namespace eng
