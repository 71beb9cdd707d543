#include "shell/clock_text.h"

#include <cstdio>

namespace aero {
namespace {

// At least two digits.
std::string TwoDigits(int64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "%02lld", static_cast<long long>(value));
  return text;
}

}  // namespace

std::string ClockText(int64_t seconds) {
  // A count below zero (a timer past its end) shows as zero, not as "-1:-1".
  if (seconds < 0) seconds = 0;
  const int64_t days = seconds / 86400;
  const int64_t hours = seconds % 86400 / 3600;
  const int64_t minutes = seconds % 3600 / 60;
  const int64_t secs = seconds % 60;
  std::string text;
  if (days != 0) text += TwoDigits(days) + ":";
  if (hours != 0) text += TwoDigits(hours) + ":";
  text += TwoDigits(minutes) + ":";
  text += TwoDigits(secs);
  return text;
}

}  // namespace aero
