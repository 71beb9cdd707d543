#pragma once
// The one reader of property values in templates and resources: the UI, render
// and material loaders and the object fields of a template all read through
// it, so a value of the wrong kind fails the same way everywhere. A reader
// throws BadTemplateValue ("expected <kind>, saw <value>"); the loader catches
// it for that one field, logs
//   <source>: <field>: expected <kind>, saw <value>; the default is kept
// (TemplateValue::LogBad) and goes on with the field's default.
//
// Forms read:
//   number        a JSON number
//   whole number  a JSON number without a fraction, within int
//   boolean       true or false
//   string        a JSON string
//   Vector2/3     [x, y] / [x, y, z] of numbers
//   colour        [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA"
//   enum          one of a table of names
#include <exception>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace eng {

using Json = nlohmann::json;

class BadTemplateValue : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The names templates give the enumerators of E, each with its enumerator.
template <class E>
using TemplateNames = std::span<const std::pair<std::string_view, E>>;

struct TemplateValue {
  TemplateValue() = delete;

  static float ReadFloat(const Json& value);
  static int ReadInt(const Json& value);
  static bool ReadBool(const Json& value);
  static std::string ReadString(const Json& value);
  static Vector2 ReadVector2(const Json& value);
  static Vector3 ReadVector3(const Json& value);
  static Color ReadColor(const Json& value);
  template <class E>
  static E ReadEnum(const Json& value, TemplateNames<E> names) {
    if (value.is_string()) {
      const std::string& name = value.get_ref<const std::string&>();
      for (const auto& [spelled, enumerator] : names) {
        if (spelled == name) return enumerator;
      }
    }
    std::string expected = "one of";
    for (std::size_t i = 0; i < names.size(); ++i) {
      expected += (i == 0 ? " \"" : ", \"") + std::string(names[i].first) + "\"";
    }
    throw Bad(expected, value);
  }

  // The error of a value that is not `expected`.
  static BadTemplateValue Bad(std::string_view expected, const Json& value);
  // Logs (error level) that `field` of `source` ("template LoginPanel",
  // "material color/Mat_3") could not be read, and why.
  static void LogBad(std::string_view source, std::string_view field, const std::exception& why);
};

}  // namespace eng
