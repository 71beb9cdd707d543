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

namespace eng {
namespace {

using json = nlohmann::json;

constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;

struct Store {
  std::mutex mutex;
  std::optional<std::string> loadedFrom;
  std::map<std::string, std::string> secrets;
};

Store& TheStore() {
  static Store store;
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
  const std::string path = CredentialStore::FilePath();
  if (store.loadedFrom && *store.loadedFrom == path) return;
  store.loadedFrom = path;
  store.secrets.clear();
  FileReadResult read = AtomicFile::Read(path);
  if (read.status == FileReadStatus::Missing) return;
  if (read.status == FileReadStatus::Failed) {
    Log::Error("credential store unreadable, starting empty: " + read.error);
    return;
  }
  json root = json::parse(read.bytes, nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded() || !root.is_object() || !root.contains("secrets") ||
      !root["secrets"].is_object()) {
    Log::Error("credential store " + path + " is corrupt, starting empty");
    return;
  }
  bool skipped = false;
  for (auto it = root["secrets"].begin(); it != root["secrets"].end(); ++it) {
    if (it->is_string()) {
      store.secrets.emplace(it.key(), it->get<std::string>());
    } else {
      skipped = true;
    }
  }
  if (skipped) Log::Error("credential store " + path + " has malformed entries; ignored");
}

bool Save(Store& store) {
  std::string error;
  if (!PrepareFolder(CredentialStore::FolderPath(), &error)) {
    Log::Error("cannot save the credential store: " + error);
    return false;
  }
  json secrets = json::object();
  for (const auto& [name, value] : store.secrets) secrets[name] = value;
  json root = {{"format", 1}, {"secrets", std::move(secrets)}};
  std::string bytes = root.dump(-1, ' ', false, json::error_handler_t::replace);
  if (!AtomicFile::Write(*store.loadedFrom, bytes, kFileMode, &error)) {
    Log::Error("cannot save the credential store: " + error);
    return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> CredentialStore::Get(const std::string& name) {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  EnsureLoaded(store);
  auto it = store.secrets.find(name);
  if (it == store.secrets.end()) return std::nullopt;
  return it->second;
}

bool CredentialStore::Has(const std::string& name) {
  return Get(name).has_value();
}

bool CredentialStore::Set(const std::string& name, const std::string& value) {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  EnsureLoaded(store);
  std::optional<std::string> old;
  if (auto it = store.secrets.find(name); it != store.secrets.end()) old = it->second;
  store.secrets[name] = value;
  if (Save(store)) return true;
  // Keep memory in step with the file: a secret that was not saved is not kept.
  if (old) {
    store.secrets[name] = *old;
  } else {
    store.secrets.erase(name);
  }
  return false;
}

bool CredentialStore::Delete(const std::string& name) {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  EnsureLoaded(store);
  auto it = store.secrets.find(name);
  if (it == store.secrets.end()) return true;
  std::string old = std::move(it->second);
  store.secrets.erase(it);
  if (Save(store)) return true;
  store.secrets[name] = std::move(old);
  return false;
}

void CredentialStore::Reload() {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  store.loadedFrom.reset();
  store.secrets.clear();
}

std::string CredentialStore::FolderPath() {
  return Paths::DataFolder() + "/credentials";
}

std::string CredentialStore::FilePath() {
  return FolderPath() + "/credentials.json";
}

}  // namespace eng
