#pragma once
// The loading side of the engine's small JSON stores (preferences,
// credentials): the entries of one section of a store file, loaded on first
// use and again whenever the file's path changes (the data folder moved).
// Loading fails soft: a missing file is an empty store; an unreadable file (or
// not a regular file, or one the store's check refuses) is logged once and
// read as empty; a file that is not {"<section>": {...}} (corrupt, cut short)
// or one larger than kMaxStoreBytes, read no further) is renamed aside to
// "<file>.corrupt" (then ".corrupt2", ...) before anything can overwrite it,
// logged once, and read as empty; a malformed entry is
// skipped and counted in one log line. A log line names the store and the
// file, never a value. Saving stays with each store (layouts and file modes
// differ). Not thread-safe by itself: the store holds mutex() around every use.
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/platform/atomic_file.h"

namespace eng {

// The largest store file read or written: far above any real store, far
// below what would cost the app its memory or its start.
inline constexpr size_t kMaxStoreBytes = size_t{1} << 20;

// Why a store refuses a file it read (empty: accepted).
using StoreCheck = std::function<std::string(const FileReadResult&)>;

// Reads `path` and gives its `section` object; nothing when the file is
// missing, unreadable, refused by `check` or not a store (all but the first
// logged with `what`; a corrupt file is kept aside).
std::optional<nlohmann::json> ReadStoreSection(const std::string& path, const std::string& what,
                                               const std::string& section,
                                               const StoreCheck& check = {});
// Renames a corrupt store file to the first free "<path>.corrupt",
// "<path>.corrupt2", ...; the name it got, or empty when it could not be moved.
std::string KeepCorruptStoreAside(const std::string& path);
// Logs that `count` entries of the store at `path` were malformed and skipped.
void LogMalformedStoreEntries(const std::string& path, const std::string& what, int count);

template <class Value>
class StoreFile {
 public:
  // The value of one entry, or nothing when it is malformed.
  using ReadEntry = std::function<std::optional<Value>(const nlohmann::json&)>;

  // `what` names the store in the log ("preference store"); `section` is the
  // key of the object holding the entries ("values").
  StoreFile(std::string what, std::string section, ReadEntry readEntry, StoreCheck check = {})
      : what_(std::move(what)),
        section_(std::move(section)),
        readEntry_(std::move(readEntry)),
        check_(std::move(check)) {}

  std::mutex& mutex() { return mutex_; }

  // Loads the entries of `path` unless that is the file loaded. Caller holds mutex().
  void EnsureLoaded(const std::string& path) {
    if (loadedFrom_ && *loadedFrom_ == path) return;
    loadedFrom_ = path;
    entries_.clear();
    const std::optional<nlohmann::json> section = ReadStoreSection(path, what_, section_, check_);
    if (!section) return;
    int skipped = 0;
    for (auto it = section->begin(); it != section->end(); ++it) {
      if (std::optional<Value> value = readEntry_(*it)) {
        entries_.emplace(it.key(), std::move(*value));
      } else {
        ++skipped;
      }
    }
    if (skipped > 0) LogMalformedStoreEntries(path, what_, skipped);
  }
  // Forgets the entries; the next EnsureLoaded reads the file again. Caller holds mutex().
  void Forget() {
    loadedFrom_.reset();
    entries_.clear();
  }

  // The entries loaded (empty before EnsureLoaded).
  std::map<std::string, Value>& entries() { return entries_; }
  // The file the entries came from; empty before EnsureLoaded.
  std::string path() const { return loadedFrom_.value_or(std::string()); }

 private:
  std::string what_;
  std::string section_;
  ReadEntry readEntry_;
  StoreCheck check_;
  std::mutex mutex_;
  std::optional<std::string> loadedFrom_;
  std::map<std::string, Value> entries_;
};

}  // namespace eng
