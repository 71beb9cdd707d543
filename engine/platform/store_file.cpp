#include "engine/platform/store_file.h"

#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"

namespace eng {

std::optional<nlohmann::json> ReadStoreSection(const std::string& path, const std::string& what,
                                               const std::string& section) {
  const FileReadResult read = AtomicFile::Read(path);
  if (read.status == FileReadStatus::Missing) return std::nullopt;
  if (read.status == FileReadStatus::Failed) {
    Log::Error(what + " unreadable, starting empty: " + read.error);
    return std::nullopt;
  }
  nlohmann::json root = nlohmann::json::parse(read.bytes, nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded() || !root.is_object() || !root.contains(section) ||
      !root[section].is_object()) {
    Log::Error(what + " " + path + " is corrupt, starting empty");
    return std::nullopt;
  }
  return std::move(root[section]);
}

void LogMalformedStoreEntries(const std::string& path, const std::string& what, int count) {
  Log::Error(what + " " + path + " is corrupt: " + std::to_string(count) +
             " malformed entries ignored");
}

}  // namespace eng
