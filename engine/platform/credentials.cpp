#include "engine/platform/credentials.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/paths.h"
#include "engine/platform/store_file.h"

namespace eng {
namespace {

using Json = nlohmann::json;

constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;

using Store = StoreFile<std::string>;

Store& TheStore() {
  static Store store("credential store", "secrets", [](const Json& entry) {
    return entry.is_string() ? std::optional(entry.get<std::string>()) : std::nullopt;
  });
  return store;
}

// Makes sure the folder exists, is a real folder (not a link) and is closed
// to everyone else. Returns false, with a reason, when it cannot be made so.
bool PrepareFolder(const std::string& folder, std::string* error) {
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0) {
    if (errno != ENOENT || ::mkdir(folder.c_str(), kFolderMode) != 0) {
      *error = folder + ": " + std::strerror(errno);
      return false;
    }
    if (::lstat(folder.c_str(), &info) != 0) {
      *error = folder + ": " + std::strerror(errno);
      return false;
    }
  }
  if (!S_ISDIR(info.st_mode)) {
    *error = folder + " is not a folder";
    return false;
  }
  if ((info.st_mode & 07777) != kFolderMode && ::chmod(folder.c_str(), kFolderMode) != 0) {
    *error = folder + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

// Caller holds the store's mutex. Never puts a value into a log line.
void EnsureLoaded(Store& store) {
  store.EnsureLoaded(CredentialStore::FilePath());
}

bool Save(Store& store) {
  std::string error;
  if (!PrepareFolder(CredentialStore::FolderPath(), &error)) {
    Log::Error("cannot save the credential store: " + error);
    return false;
  }
  Json secrets = Json::object();
  for (const auto& [name, value] : store.entries()) secrets[name] = value;
  Json root = {{"format", 1}, {"secrets", std::move(secrets)}};
  std::string bytes = root.dump(-1, ' ', false, Json::error_handler_t::replace);
  if (!AtomicFile::Write(store.path(), bytes, kFileMode, &error)) {
    Log::Error("cannot save the credential store: " + error);
    return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> CredentialStore::Get(const std::string& name) {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex());
  EnsureLoaded(store);
  auto it = store.entries().find(name);
  if (it == store.entries().end()) return std::nullopt;
  return it->second;
}

bool CredentialStore::Has(const std::string& name) {
  return Get(name).has_value();
}

bool CredentialStore::Set(const std::string& name, const std::string& value) {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex());
  EnsureLoaded(store);
  std::optional<std::string> old;
  if (auto it = store.entries().find(name); it != store.entries().end()) old = it->second;
  store.entries()[name] = value;
  if (Save(store)) return true;
  // Keep memory in step with the file: a secret that was not saved is not kept.
  if (old) {
    store.entries()[name] = *old;
  } else {
    store.entries().erase(name);
  }
  return false;
}

bool CredentialStore::Delete(const std::string& name) {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex());
  EnsureLoaded(store);
  auto it = store.entries().find(name);
  if (it == store.entries().end()) return true;
  std::string old = std::move(it->second);
  store.entries().erase(it);
  if (Save(store)) return true;
  store.entries()[name] = std::move(old);
  return false;
}

void CredentialStore::Reload() {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex());
  store.Forget();
}

std::string CredentialStore::FolderPath() {
  return Paths::DataFolder() + "/credentials";
}

std::string CredentialStore::FilePath() {
  return FolderPath() + "/credentials.json";
}

}  // namespace eng
