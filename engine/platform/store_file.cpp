#include "engine/platform/store_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <unistd.h>

#include "engine/core/log.h"

namespace eng {

std::optional<nlohmann::json> ReadStoreSection(const std::string& path, const std::string& what,
                                               const std::string& section,
                                               const StoreCheck& check) {
  const FileReadResult read = AtomicFile::Read(path, kMaxStoreBytes);
  if (read.status == FileReadStatus::Missing) return std::nullopt;
  if (read.status == FileReadStatus::TooLarge) {
    const std::string aside = KeepCorruptStoreAside(path);
    Log::Error(
        what + " " + path + " is larger than " + std::to_string(kMaxStoreBytes) +
        " bytes, treated as corrupt, starting empty" +
        (aside.empty() ? std::string(" (it could not be kept aside)") : "; kept as " + aside));
    return std::nullopt;
  }
  if (read.status == FileReadStatus::Failed) {
    Log::Error(what + " unreadable, starting empty: " + read.error);
    return std::nullopt;
  }
  if (check) {
    if (const std::string refusal = check(read); !refusal.empty()) {
      Log::Error(what + " refused, starting empty: " + refusal);
      return std::nullopt;
    }
  }
  nlohmann::json root = nlohmann::json::parse(read.bytes, nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded() || !root.is_object() || !root.contains(section) ||
      !root[section].is_object()) {
    // Kept aside before any write can replace it, so what it held (a saved
    // account) can still be recovered by hand.
    const std::string aside = KeepCorruptStoreAside(path);
    Log::Error(
        what + " " + path + " is corrupt, starting empty" +
        (aside.empty() ? std::string(" (it could not be kept aside)") : "; kept as " + aside));
    return std::nullopt;
  }
  return std::move(root[section]);
}

std::string KeepCorruptStoreAside(const std::string& path) {
  constexpr int kTries = 100;
  for (int i = 1; i <= kTries; ++i) {
    const std::string aside = path + ".corrupt" + (i == 1 ? std::string() : std::to_string(i));
    std::error_code ec;
    if (std::filesystem::symlink_status(aside, ec).type() !=
        std::filesystem::file_type::not_found) {
      continue;
    }
    // rename replaces a name that appeared meanwhile; link does not, so a
    // kept copy is never lost: link, then drop the old name.
    if (::link(path.c_str(), aside.c_str()) == 0) {
      ::unlink(path.c_str());
      return aside;
    }
    if (errno == EEXIST) continue;
    // A file system without hard links: a plain rename to the free name.
    if (std::rename(path.c_str(), aside.c_str()) == 0) return aside;
    return {};
  }
  return {};
}

void LogMalformedStoreEntries(const std::string& path, const std::string& what, int count) {
  Log::Error(what + " " + path + " is corrupt: " + std::to_string(count) +
             " malformed entries ignored");
}

}  // namespace eng
