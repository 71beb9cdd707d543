#pragma once
// A material: the main colour a renderer draws with, plus named colour and
// float properties that effects read ("_MainColor", "_BlurSize"). A value
// type: each renderer holds its own copy. Material resources are JSON files
// under the material folder (default <asset folder>/materials):
//   { "color": [r, g, b, a], "colors": { "_MainColor": [r, g, b, a] },
//     "floats": { "_BlurSize": 0.8 } }
// with channels in 0..1 or a "#RRGGBB" / "#RRGGBBAA" string for a colour, read
// by TemplateValue (engine/assets/template_value.h): a bad value is logged with
// the material and the field, and that value keeps its default.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/math/color.h"

namespace eng {

class Material {
 public:
  Material() = default;
  explicit Material(Color colour) : color(colour) {}

  // The main colour ("_Color").
  Color color = Color::White();

  void SetColor(std::string_view name, Color colour);
  // The named colour; white when unset ("_Color" is the main colour).
  Color GetColor(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  // The named float; 0 when unset.
  float GetFloat(std::string_view name) const;
  bool HasProperty(std::string_view name) const;

  // A copy of the material resource at `path` ("color/Mat_3"); nothing (logged)
  // when it does not exist or cannot be read.
  static std::optional<Material> Load(std::string_view path);
  static bool Exists(std::string_view path);
  // Empty goes back to the default folder.
  static void SetFolder(std::string folder);
  static std::string Folder();

 private:
  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, float, std::less<>> floats_;
};

}  // namespace eng
