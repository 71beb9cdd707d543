/*
 * Cuts the list body into entries and then host and port, reading each port with the same strict
 * integer parser that is offered on its own.
 */
#include "shell/start_up_texts.h"

#include <charconv>

namespace aero {
namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The parts are views into text and must not outlive its characters. Empty parts are kept, so
// "a__b" split at '_' gives three parts and fails the caller's count of two.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t begin = 0;
  for (;;) {
    const size_t end = text.find(separator, begin);
    if (end == std::string_view::npos) {
      parts.push_back(text.substr(begin));
      return parts;
    }
    parts.push_back(text.substr(begin, end - begin));
    begin = end + 1;
  }
}

}  // namespace

std::optional<int> ParseChannelInt(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsSpace(text[begin])) ++begin;
  while (end > begin && IsSpace(text[end - 1])) --end;
  std::string_view number = text.substr(begin, end - begin);
  // from_chars takes '-' but not '+'; a '+' may not be followed by another sign.
  if (!number.empty() && number.front() == '+') {
    number.remove_prefix(1);
    if (!number.empty() && number.front() == '-') return std::nullopt;
  }
  if (number.empty()) return std::nullopt;
  int value = 0;
  const auto [last, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  // Both tests are needed: 2147483648 sets ec, while "80x" reads as 80 and is caught only because
  // last stops at the x.
  if (ec != std::errc() || last != number.data() + number.size()) return std::nullopt;
  return value;
}

std::vector<ServerAddress> ParseAddressList(std::string_view body) {
  std::vector<ServerAddress> list;
  if (body.empty() || body.find('_') == std::string_view::npos) return list;
  for (std::string_view entry : Split(body, '+')) {
    if (entry.find('_') == std::string_view::npos) continue;
    const std::vector<std::string_view> parts = Split(entry, '_');
    if (parts.size() != 2) continue;
    // A bad port keeps its entry: "host_x" gets port 0, which ServerAddress::Usable rejects. "_80"
    // stays too, with an empty host.
    list.push_back({std::string(parts[0]), ParseChannelInt(parts[1]).value_or(0)});
  }
  return list;
}

}  // namespace aero
