#pragma once
// The one source of pseudo-random ints of the app. Tests inject their own.
#include <functional>

namespace eng {

class Random {
 public:
  // A uniform int in [minInclusive, maxExclusive); minInclusive when the
  // range is empty (maxExclusive <= minInclusive). Safe from any thread.
  static int Range(int minInclusive, int maxExclusive);

  // Replaces the source; it is called only with a non-empty range and its
  // answer is returned as it is.
  static void SetSource(std::function<int(int minInclusive, int maxExclusive)> source);
  // Back to the built-in generator.
  static void ResetSource();
};

}  // namespace eng
