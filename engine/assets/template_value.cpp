/*
 * Turns one JSON value into a number, flag, string, vector or colour, and throws when its kind or
 * range does not fit. The readers test the kind before they convert, because the JSON library's
 * own conversion is looser: get<float> would read true as 1. Bad words the exception, and a caller
 * that catches one passes it to LogBad. No state is kept between calls.
 */
#include "engine/assets/template_value.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/log.h"

namespace eng {
namespace {

// How much of a bad value the log shows.
constexpr std::size_t kShownLength = 60;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "#RRGGBB" / "#RRGGBBAA"; false on anything else.
bool ParseHexColor(const std::string& s, Color& colour) {
  // The length test comes first so that s[i + 1] below stays inside the string: 7 or 9 characters
  // leave whole pairs after the '#'. "#FF8000" gives 255, 128, 0 and keeps the preset alpha of
  // 255.
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  std::uint8_t bytes[4] = {0, 0, 0, 255};
  for (std::size_t i = 1, b = 0; i < s.size(); i += 2, ++b) {
    const int high = HexDigit(s[i]);
    const int low = HexDigit(s[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes[b] = static_cast<std::uint8_t>(high * 16 + low);
  }
  colour = Color::FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
  return true;
}

// True for an empty array too, so callers check the length themselves.
bool AllNumbers(const Json& value) {
  for (const Json& item : value) {
    if (!item.is_number()) return false;
  }
  return true;
}

}  // namespace

BadTemplateValue TemplateValue::Bad(std::string_view expected, const Json& value) {
  // dump keeps the quotes of a string, so the log tells "12" from 12.
  std::string shown = value.dump();
  if (shown.size() > kShownLength) shown = shown.substr(0, kShownLength) + "...";
  return BadTemplateValue("expected " + std::string(expected) + ", saw " + shown);
}

void TemplateValue::LogBad(std::string_view source, std::string_view field,
                           const std::exception& why) {
  Log::Error(std::string(source) + ": " + std::string(field) + ": " + why.what() +
             "; the default is kept");
}

float TemplateValue::ReadFloat(const Json& value) {
  if (!value.is_number()) throw Bad("a number", value);
  return value.get<float>();
}

int TemplateValue::ReadInt(const Json& value) {
  if (value.is_number_integer()) {
    const auto whole = value.get<std::int64_t>();
    if (whole >= std::numeric_limits<int>::min() && whole <= std::numeric_limits<int>::max()) {
      return static_cast<int>(whole);
    }
  } else if (value.is_number_unsigned()) {
    const auto whole = value.get<std::uint64_t>();
    if (whole <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
      return static_cast<int>(whole);
    }
  } else if (value.is_number_float()) {
    const double number = value.get<double>();
    // 3.0 is read as 3, while 2.5 falls through to the throw. The range is tested before the cast
    // because converting a double outside int is undefined.
    if (std::trunc(number) == number && number >= std::numeric_limits<int>::min() &&
        number <= std::numeric_limits<int>::max()) {
      return static_cast<int>(number);
    }
  }
  throw Bad("a whole number", value);
}

bool TemplateValue::ReadBool(const Json& value) {
  if (!value.is_boolean()) throw Bad("true or false", value);
  return value.get<bool>();
}

std::string TemplateValue::ReadString(const Json& value) {
  if (!value.is_string()) throw Bad("a string", value);
  return value.get<std::string>();
}

Vector2 TemplateValue::ReadVector2(const Json& value) {
  if (!value.is_array() || value.size() != 2 || !AllNumbers(value)) throw Bad("[x, y]", value);
  return {value[0].get<float>(), value[1].get<float>()};
}

Vector3 TemplateValue::ReadVector3(const Json& value) {
  if (!value.is_array() || value.size() != 3 || !AllNumbers(value)) {
    throw Bad("[x, y, z]", value);
  }
  return {value[0].get<float>(), value[1].get<float>(), value[2].get<float>()};
}

Color TemplateValue::ReadColor(const Json& value) {
  if (value.is_string()) {
    Color colour;
    // A string that is not a hex colour falls through to the same error as a value of the wrong
    // kind.
    if (ParseHexColor(value.get_ref<const std::string&>(), colour)) return colour;
  } else if (value.is_array() && (value.size() == 3 || value.size() == 4) && AllNumbers(value)) {
    return {value[0].get<float>(), value[1].get<float>(), value[2].get<float>(),
            value.size() == 4 ? value[3].get<float>() : 1.0f};
  }
  throw Bad("a colour ([r, g, b], [r, g, b, a] or \"#RRGGBB\", \"#RRGGBBAA\")", value);
}

}  // namespace eng
