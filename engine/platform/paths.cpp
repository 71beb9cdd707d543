/*
 * Resolves the data and asset folders from one mutex-guarded pair of overrides, falling back to
 * defaults worked out on each call. Overrides are normalised when set and defaults when read, so
 * both getters return the same form of path. Only the data folder is created on disk.
 */
#include "engine/platform/paths.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "engine/platform/log_once.h"

namespace eng {
namespace {

struct Folders {
  std::mutex mutex;
  std::string data;   // empty: the default
  std::string asset;  // empty: the default
};

Folders& TheFolders() {
  static Folders folders;
  return folders;
}

std::string DefaultDataFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // An unset, empty or relative value falls through to the next choice.
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/aerolark";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.local/share/aerolark";
  return (std::filesystem::current_path() / "aerolark-data").string();
}

// With /home/app as working directory, "data/../saves/" becomes "/home/app/saves"; "/" keeps its
// slash.
std::string Normalise(const std::string& path) {
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  // Without a working directory to resolve against, the path is only tidied and may stay relative.
  if (ec) absolute = path;
  std::string text = absolute.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

}  // namespace

std::string Paths::DataFolder() {
  Folders& folders = TheFolders();
  std::string folder;
  {
    std::lock_guard lock(folders.mutex);
    folder = folders.data;
  }
  if (folder.empty()) folder = Normalise(DefaultDataFolder());
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // Asked for on every store access: a folder that cannot be made is told once.
  if (ec) LogErrorOnce("cannot create the data folder " + folder + ": " + ec.message());
  return folder;
}

void Paths::SetDataFolder(const std::string& path) {
  Folders& folders = TheFolders();
  // Empty is kept as it is, since that marks the default.
  std::string normal = path.empty() ? std::string() : Normalise(path);
  std::lock_guard lock(folders.mutex);
  folders.data = normal;
}

std::string Paths::AssetFolder() {
  Folders& folders = TheFolders();
  {
    std::lock_guard lock(folders.mutex);
    // The returned copy is made before the lock is released.
    if (!folders.asset.empty()) return folders.asset;
  }
  return Normalise("assets");
}

void Paths::SetAssetFolder(const std::string& path) {
  Folders& folders = TheFolders();
  std::string normal = path.empty() ? std::string() : Normalise(path);
  std::lock_guard lock(folders.mutex);
  folders.asset = normal;
}

}  // namespace eng
