/*
 * Keeps a material's named values in memory and builds materials from JSON files. The colour name
 * "_Color" stands for the public main colour; other names live in two separate maps, one for
 * colours and one for floats, so a colour and a float may share a name. Load turns a resource path
 * into a file under the folder, refuses what is not a JSON object, then applies the values one by
 * one.
 */
#include "engine/render/material.h"

#include <fstream>

#include "engine/assets/template_value.h"
#include "engine/core/log.h"
#include "engine/platform/paths.h"

namespace eng {
namespace {

std::string& FolderOverride() {
  static std::string folder;
  return folder;
}

// Refuses empty paths, a leading slash and any "..", even inside a name such as "a..b".
// "color/Mat_3" passes, and FileOf makes it color/Mat_3.json under the folder.
bool SafePath(std::string_view path) {
  return !path.empty() && path.find("..") == std::string_view::npos && path.front() != '/';
}

std::string FileOf(std::string_view path) {
  return Material::Folder() + "/" + std::string(path) + ".json";
}

}  // namespace

void Material::SetColor(std::string_view name, Color colour) {
  if (name == "_Color") {
    color = colour;
    return;
  }
  colors_.insert_or_assign(std::string(name), colour);
}

Color Material::GetColor(std::string_view name) const {
  if (name == "_Color") return color;
  auto it = colors_.find(name);
  return it == colors_.end() ? Color::White() : it->second;
}

void Material::SetFloat(std::string_view name, float value) {
  floats_.insert_or_assign(std::string(name), value);
}

float Material::GetFloat(std::string_view name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}

bool Material::HasProperty(std::string_view name) const {
  return name == "_Color" || colors_.count(name) || floats_.count(name);
}

void Material::SetFolder(std::string folder) {
  FolderOverride() = std::move(folder);
}

std::string Material::Folder() {
  return FolderOverride().empty() ? Paths::AssetFolder() + "/materials" : FolderOverride();
}

bool Material::Exists(std::string_view path) {
  // Only tests that the file opens; Load can still give nothing when the content is not a JSON
  // object.
  return SafePath(path) && std::ifstream(FileOf(path)).good();
}

std::optional<Material> Material::Load(std::string_view path) {
  if (!SafePath(path)) {
    Log::Error("material not found: " + std::string(path));
    return std::nullopt;
  }
  std::ifstream in(FileOf(path));
  if (!in) {
    Log::Error("material not found: " + std::string(path) + " (" + FileOf(path) + ")");
    return std::nullopt;
  }
  // The last argument turns parse exceptions off: bad text gives a discarded value, tested below.
  const Json d = Json::parse(in, nullptr, false);
  if (d.is_discarded() || !d.is_object()) {
    Log::Error("material " + std::string(path) + " is not a valid JSON object");
    return std::nullopt;
  }
  // Each value on its own: a bad one is logged and its default kept.
  const std::string where = "material " + std::string(path);
  Material m;
  auto read = [&](const std::string& field, auto apply) {
    try {
      apply();
    } catch (const std::exception& e) {
      TemplateValue::LogBad(where, field, e);
    }
  };
  if (auto it = d.find("color"); it != d.end()) {
    read("color", [&] { m.color = TemplateValue::ReadColor(*it); });
  }
  // A table of named values: {"_MainColor": value, ...}.
  auto readTable = [&](const char* key, const char* expected, auto setOne) {
    const auto it = d.find(key);
    if (it == d.end()) return;
    if (!it->is_object()) {
      TemplateValue::LogBad(where, key, TemplateValue::Bad(expected, *it));
      return;
    }
    for (const auto& entry : it->items()) {
      read(std::string(key) + "." + entry.key(), [&] { setOne(entry.key(), entry.value()); });
    }
  };
  // Read after "color", so a "_Color" entry here replaces the main colour. Any other name whose
  // value throws is not set and reads back as white.
  readTable("colors", "an object of named colours", [&](const std::string& name, const Json& v) {
    m.SetColor(name, TemplateValue::ReadColor(v));
  });
  readTable("floats", "an object of named numbers", [&](const std::string& name, const Json& v) {
    m.SetFloat(name, TemplateValue::ReadFloat(v));
  });
  return m;
}

}  // namespace eng
