#include "engine/math/scalar.h"

#include <charconv>
#include <cstdint>
#include <system_error>

namespace eng::math {

int ParseDecimalName(std::string_view text) {
  bool negative = false;
  if (!text.empty() && text.front() == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  if (text.empty()) return 0;
  // Accumulate the magnitude; the negative side may reach 2^31.
  const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
    if (value > limit) return 0;
  }
  return static_cast<int>(negative ? -value : value);
}

double AsDecimal(float value) {
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, value);
  double decimal = value;
  if (written.ec != std::errc() || std::from_chars(text, written.ptr, decimal).ec != std::errc()) {
    return value;
  }
  return decimal;
}

}  // namespace eng::math
