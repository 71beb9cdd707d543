/*
 * Reads the system's local time, unless a fixed time is held in one process-wide optional, whose
 * mutex each method takes before touching it.
 */
#include "engine/platform/wall_clock.h"

#include <ctime>
#include <mutex>

namespace eng {
namespace {

struct Fixed {
  std::mutex mutex;
  std::optional<LocalTime> time;
};

Fixed& TheFixed() {
  static Fixed fixed;
  return fixed;
}

}  // namespace

LocalTime WallClock::LocalNow() {
  {
    Fixed& fixed = TheFixed();
    std::lock_guard lock(fixed.mutex);
    if (fixed.time) return *fixed.time;
  }
  std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  // tm counts years from 1900 and months from 0, so tm_year 125 with tm_mon 0 becomes 2025, month
  // 1.
  return LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                   parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

void WallClock::SetForTest(const LocalTime& time) {
  Fixed& fixed = TheFixed();
  std::lock_guard lock(fixed.mutex);
  fixed.time = time;
}

void WallClock::ResetForTest() {
  Fixed& fixed = TheFixed();
  std::lock_guard lock(fixed.mutex);
  fixed.time.reset();
}

}  // namespace eng
