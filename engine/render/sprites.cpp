#include "engine/render/sprites.h"

#include <map>
#include <optional>

#include "engine/core/log.h"
#include "engine/platform/paths.h"

namespace eng {
namespace {

struct Cache {
  std::string folder;
  std::map<std::string, std::optional<Image>, std::less<>> pictures;
};

Cache& TheCache() {
  static Cache cache;
  return cache;
}

bool SafeName(std::string_view name) {
  return !name.empty() && name.find("..") == std::string_view::npos && name.front() != '/';
}

std::optional<Image> LoadSprite(std::string_view name) {
  if (!SafeName(name)) return std::nullopt;
  const std::string file = Sprites::Folder() + "/" + std::string(name) + ".png";
  auto bytes = ReadFileBytes(file);
  if (!bytes) {
    Log::Info("sprite " + std::string(name) + " has no file; drawn as a flat rectangle");
    return std::nullopt;
  }
  return DecodePng(*bytes);
}

}  // namespace

const Image* Sprites::Get(std::string_view name) {
  if (name.empty()) return nullptr;
  Cache& cache = TheCache();
  auto it = cache.pictures.find(name);
  if (it == cache.pictures.end()) {
    it = cache.pictures.emplace(std::string(name), LoadSprite(name)).first;
  }
  return it->second ? &*it->second : nullptr;
}

void Sprites::SetFolder(std::string folder) {
  TheCache().folder = std::move(folder);
  ClearCache();
}

std::string Sprites::Folder() {
  const Cache& cache = TheCache();
  return cache.folder.empty() ? Paths::AssetFolder() + "/sprites" : cache.folder;
}

void Sprites::ClearCache() {
  TheCache().pictures.clear();
}

}  // namespace eng
