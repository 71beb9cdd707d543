/*
 * Formats a double with a fixed number of decimals, as a new string or appended to one. A 64-byte
 * stack buffer serves ordinary values; longer results are measured with snprintf first and then
 * written straight into the string.
 */
#include "battle/hud/fixed_text.h"

#include <charconv>
#include <cstdio>

namespace aero {

std::string FixedText(double value, int decimals) {
  std::string out;
  AppendFixedText(out, value, decimals);
  return out;
}

void AppendFixedText(std::string& out, double value, int decimals) {
  char text[64];
  const std::to_chars_result written =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  if (written.ec == std::errc()) {
    out.append(text, written.ptr);
    return;
  }
  // Too long for the buffer (huge values, many decimals): printf's own way.
  const int length = std::snprintf(nullptr, 0, "%.*f", decimals, value);
  // A failed measurement leaves the string as it was.
  if (length < 0) return;
  const std::size_t start = out.size();
  out.resize(start + static_cast<std::size_t>(length) + 1);
  std::snprintf(out.data() + start, static_cast<std::size_t>(length) + 1, "%.*f", decimals, value);
  out.pop_back();  // snprintf's terminator
}

}  // namespace aero
