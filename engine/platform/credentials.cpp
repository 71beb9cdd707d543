#include "engine/platform/credentials.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/log_once.h"
#include "engine/platform/paths.h"
#include "engine/platform/store_file.h"

namespace eng {
namespace {

using Json = nlohmann::json;

constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;

using Store = StoreFile<std::string>;

std::string OctalMode(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// Gives this user's own folder or regular file at `path` back its private
// mode (a copy, a backup or a umask left it open). Opened without following a
// link and checked again on the open descriptor, so the mode can only land on
// what was checked. Empty on success (logged once), else why not.
std::string RestoreMode(const std::string& path, mode_t wanted, bool folder) {
  const int fd = ::open(
      path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | (folder ? O_DIRECTORY : 0));
  if (fd < 0) return path + ": " + std::strerror(errno);
  struct stat info {};
  std::string refusal;
  if (::fstat(fd, &info) != 0) {
    refusal = path + ": " + std::strerror(errno);
  } else if (folder ? !S_ISDIR(info.st_mode) : !S_ISREG(info.st_mode)) {
    refusal = path + (folder ? " is not a folder" : " is not a regular file");
  } else if (info.st_uid != ::geteuid()) {
    refusal = path + " is not this user's own";
  } else if ((info.st_mode & 07777) != wanted && ::fchmod(fd, wanted) != 0) {
    refusal = path + ": cannot restore mode " + OctalMode(wanted) + ": " + std::strerror(errno);
  }
  ::close(fd);
  if (refusal.empty() && (info.st_mode & 07777) != wanted) {
    LogErrorOnce("credential store: " + path + " had mode " + OctalMode(info.st_mode) +
                 ", restored to " + OctalMode(wanted));
  }
  return refusal;
}

// Why `folder` is not a private folder of this user (empty when it is, or
// when it does not exist and `mustExist` is false). This user's own folder
// with another mode is given 0700 back.
std::string CheckFolder(const std::string& folder, bool mustExist) {
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0) {
    if (errno == ENOENT && !mustExist) return {};
    return folder + ": " + std::strerror(errno);
  }
  if (S_ISLNK(info.st_mode)) return folder + " is a symbolic link";
  if (!S_ISDIR(info.st_mode)) return folder + " is not a folder";
  if (info.st_uid != ::geteuid()) return folder + " is not this user's own";
  if ((info.st_mode & 07777) != kFolderMode) return RestoreMode(folder, kFolderMode, true);
  return {};
}

// The same for the file (already known not to be a link): 0600 given back.
std::string CheckFile(const std::string& file, uid_t owner, mode_t mode) {
  if (owner != ::geteuid()) return file + " is not this user's own";
  if ((mode & 07777) != kFileMode) return RestoreMode(file, kFileMode, false);
  return {};
}

// The rule on read: the folder, then the file that was opened.
std::string CheckRead(const FileReadResult& read) {
  const std::string folder = CredentialStore::FolderPath();
  if (std::string refusal = CheckFolder(folder, /*mustExist=*/true); !refusal.empty()) {
    return refusal;
  }
  return CheckFile(CredentialStore::FilePath(), read.owner, read.mode);
}

Store& TheStore() {
  static Store store(
      "credential store", "secrets",
      [](const Json& entry) {
        return entry.is_string() ? std::optional(entry.get<std::string>()) : std::nullopt;
      },
      CheckRead);
  return store;
}

// The same rule on write. A missing folder is made (mode 0700, whatever the
// umask); an existing one must already be private. An existing file must be
// a regular private file of this user; the new one is written 0600.
bool PrepareSave(std::string* error) {
  const std::string folder = CredentialStore::FolderPath();
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0) {
    if (errno != ENOENT || ::mkdir(folder.c_str(), kFolderMode) != 0 ||
        ::chmod(folder.c_str(), kFolderMode) != 0) {
      *error = folder + ": " + std::strerror(errno);
      return false;
    }
  }
  if (std::string refusal = CheckFolder(folder, /*mustExist=*/true); !refusal.empty()) {
    *error = refusal;
    return false;
  }
  const std::string file = CredentialStore::FilePath();
  if (::lstat(file.c_str(), &info) != 0) {
    if (errno == ENOENT) return true;
    *error = file + ": " + std::strerror(errno);
    return false;
  }
  if (S_ISLNK(info.st_mode)) {
    *error = file + " is a symbolic link";
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    *error = file + " is not a regular file";
    return false;
  }
  *error = CheckFile(file, info.st_uid, info.st_mode);
  return error->empty();
}

// Caller holds the store's mutex. Never puts a value into a log line.
void EnsureLoaded(Store& store) {
  store.EnsureLoaded(CredentialStore::FilePath());
}

bool Save(Store& store) {
  std::string error;
  if (!PrepareSave(&error)) {
    LogErrorOnce("cannot save the credential store: " + error);
    return false;
  }
  Json secrets = Json::object();
  for (const auto& [name, value] : store.entries()) secrets[name] = value;
  Json root = {{"format", 1}, {"secrets", std::move(secrets)}};
  std::string bytes = root.dump(-1, ' ', false, Json::error_handler_t::replace);
  if (bytes.size() > kMaxStoreBytes) {
    LogErrorOnce("cannot save the credential store: larger than " + std::to_string(kMaxStoreBytes) +
                 " bytes");
    return false;
  }
  if (!AtomicFile::Write(store.path(), bytes, kFileMode, &error)) {
    LogErrorOnce("cannot save the credential store: " + error);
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
