#include "battle/hud/fixed_text.h"

#include <charconv>
#include <cstdio>

namespace aero {

std::string FixedText(double value, int decimals) {
  char text[64];
  const std::to_chars_result written =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  if (written.ec == std::errc()) return std::string(text, written.ptr);
  // Too long for the buffer (huge values, many decimals): printf's own way.
  const int length = std::snprintf(nullptr, 0, "%.*f", decimals, value);
  if (length < 0) return {};
  std::string out(static_cast<std::size_t>(length), '\0');
  std::snprintf(out.data(), out.size() + 1, "%.*f", decimals, value);
  return out;
}

}  // namespace aero
