#include "engine/render/material.h"

#include <fstream>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/platform/paths.h"

namespace eng {
namespace {

std::string& FolderOverride() {
  static std::string folder;
  return folder;
}

bool SafePath(std::string_view path) {
  return !path.empty() && path.find("..") == std::string_view::npos && path.front() != '/';
}

std::string FileOf(std::string_view path) {
  return Material::Folder() + "/" + std::string(path) + ".json";
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  throw std::invalid_argument("not a hex digit in a colour");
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
  const nlohmann::json d = nlohmann::json::parse(in, nullptr, false);
  if (d.is_discarded() || !d.is_object()) {
    Log::Error("material " + std::string(path) + " is not a valid JSON object");
    return std::nullopt;
  }
  try {
    Material m;
    if (d.contains("color")) m.color = ColorFromJson(d["color"]);
    if (auto it = d.find("colors"); it != d.end()) {
      for (const auto& [name, value] : it->items()) m.SetColor(name, ColorFromJson(value));
    }
    if (auto it = d.find("floats"); it != d.end()) {
      for (const auto& [name, value] : it->items()) m.SetFloat(name, value.get<float>());
    }
    return m;
  } catch (const std::exception& e) {
    Log::Error("material " + std::string(path) + " has a bad value: " + e.what());
    return std::nullopt;
  }
}

Color ColorFromJson(const nlohmann::json& value) {
  if (value.is_string()) {
    const std::string s = value.get<std::string>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') {
      throw std::invalid_argument("a colour string is \"#RRGGBB\" or \"#RRGGBBAA\"");
    }
    auto byte = [&](std::size_t at) {
      return std::uint8_t(HexDigit(s[at]) * 16 + HexDigit(s[at + 1]));
    };
    return Color::FromBytes(byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 255);
  }
  if (value.is_array() && (value.size() == 3 || value.size() == 4)) {
    return {value[0].get<float>(), value[1].get<float>(), value[2].get<float>(),
            value.size() == 4 ? value[3].get<float>() : 1.0f};
  }
  throw std::invalid_argument("a colour is [r, g, b], [r, g, b, a] or \"#RRGGBB\"");
}

}  // namespace eng
