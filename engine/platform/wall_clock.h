#pragma once
// The local calendar time (for file names such as screenshots). Tests can
// fix it.
#include <optional>

namespace eng {

struct LocalTime {
  int year = 1970;  // e.g. 2025
  int month = 1;    // 1..12
  int day = 1;      // 1..31
  int hour = 0;     // 0..23
  int minute = 0;   // 0..59
  int second = 0;   // 0..60
};

class WallClock {
 public:
  // The fixed time when one is set, else the system's local time.
  static LocalTime LocalNow();
  static void SetForTest(const LocalTime& time);
  static void ResetForTest();
};

}  // namespace eng
