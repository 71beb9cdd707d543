/*
 * Serves sprite lookups from one process-wide cache: Get, Rows and Opaque go through Find, which
 * on a miss loads the PNG and works out its row data, and stores failures too. Changing the folder
 * or clearing the cache invalidates the pointers handed out before.
 */
#include "engine/render/sprites.h"

#include <algorithm>
#include <map>
#include <optional>

#include "engine/core/log.h"
#include "engine/platform/paths.h"

namespace eng {
namespace {

struct Picture {
  std::optional<Image> image;
  bool opaque = false;  // every texel's alpha is 255
  SpriteRows rows;
};

struct Cache {
  std::string folder;
  // Map nodes don't move, so pointers into a Picture survive later insertions; std::less<> lets
  // Find search by string_view without building a string.
  std::map<std::string, Picture, std::less<>> pictures;
  unsigned long long generation = 0;
};

Cache& TheCache() {
  static Cache cache;
  return cache;
}

// Refuses any "..", even within a word such as "a..b"; LoadSprite then returns no picture without
// logging.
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

const Picture& Find(std::string_view name) {
  Cache& cache = TheCache();
  auto it = cache.pictures.find(name);
  if (it == cache.pictures.end()) {
    Picture picture{LoadSprite(name), false, {}};
    // Pictures without four channels keep empty rows and count as not opaque, though Get still
    // returns them.
    if (const auto& image = picture.image; image && !image->empty() && image->channels == 4) {
      picture.rows = SpriteRows::Of(*image);
      picture.opaque = std::all_of(picture.rows.rows.begin(), picture.rows.rows.end(),
                                   [](const SpriteRows::Row& row) { return row.opaque; });
    }
    it = cache.pictures.emplace(std::string(name), std::move(picture)).first;
  }
  return it->second;
}

}  // namespace

const Image* Sprites::Get(std::string_view name) {
  if (name.empty()) return nullptr;
  const Picture& picture = Find(name);
  return picture.image ? &*picture.image : nullptr;
}

const SpriteRows* Sprites::Rows(std::string_view name) {
  if (name.empty()) return nullptr;
  const Picture& picture = Find(name);
  return picture.image ? &picture.rows : nullptr;
}

bool Sprites::Opaque(std::string_view name) {
  return !name.empty() && Find(name).opaque;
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
  // UiRenderer keys unchanged frames on sprite pointers plus this count, so a reloaded picture at
  // a reused address still forces a redraw.
  ++TheCache().generation;
}

unsigned long long Sprites::generation() {
  return TheCache().generation;
}

}  // namespace eng
