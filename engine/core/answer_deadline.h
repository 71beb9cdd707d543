#pragma once
// The deadline of a wait for an answer from outside the process (a server's
// reply): it passes once its seconds have gone both in engine time and in
// wall time. Paced or in a window the two run together, so the engine time
// decides; frames run back to back (unpaced) outrun by far the wall time the
// answer takes, and the wall time holds the wait open for it.
#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/time.h"

namespace eng {

class AnswerDeadline {
 public:
  // Not started: see started().
  AnswerDeadline() = default;
  // `seconds` from the engine time `now` and from this moment on the wall.
  AnswerDeadline(double now, double seconds)
      : engineEnd_(now + seconds), wallEnd_(WallEnd(seconds)), started_(true) {}

  bool started() const { return started_; }
  // True once both spans have gone (a due time's rounding allowed for, as
  // the engine's waits do); false while not started.
  bool Passed(double now) const {
    return started_ && now + kDueTolerance >= engineEnd_ &&
           std::chrono::steady_clock::now() >= wallEnd_;
  }

 private:
  static std::chrono::steady_clock::time_point WallEnd(double seconds) {
    // A year bounds the span: a longer one would overflow the clock's count.
    constexpr double kYear = 365.0 * 24 * 3600;
    const double span = std::isnan(seconds) ? 0.0 : std::clamp(seconds, 0.0, kYear);
    return std::chrono::steady_clock::now() +
           std::chrono::duration_cast<std::chrono::steady_clock::duration>(
               std::chrono::duration<double>(span));
  }

  double engineEnd_ = 0.0;
  std::chrono::steady_clock::time_point wallEnd_{};
  bool started_ = false;
};

}  // namespace eng
