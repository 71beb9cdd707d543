/*
 * Builds the lobby's number texts, with Decimals doing the rounding for the hours in FlyTimeText.
 */
#include "front/lobby_format.h"

#include <cstdio>

namespace aero {

std::string FlyTimeText(int flyMinutes) {
  if (flyMinutes < 600) return std::to_string(flyMinutes) + "min";
  return Decimals(static_cast<float>(flyMinutes) / 60.0f, 1) + "h";
}

std::string GroupedNumber(int64_t value) {
  // Work on the magnitude as unsigned so that the lowest value has one too.
  const bool negative = value < 0;
  // Negating after the cast wraps modulo 2^64, so the lowest value gives 9223372036854775808
  // without signed overflow.
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::string digits = std::to_string(magnitude);
  std::string out;
  // Seven digits give lead 1 and "1,234,567"; six give lead 3, so no comma comes first.
  const size_t lead = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
  out.append(digits, 0, lead);
  for (size_t i = lead; i < digits.size(); i += 3) {
    out.push_back(',');
    out.append(digits, i, 3);
  }
  return negative ? "-" + out : out;
}

std::string Decimals(double value, int decimals) {
  // snprintf cuts a longer result to 63 characters.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

}  // namespace aero
