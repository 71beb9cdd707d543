/*
 * Decides for each line whether to write or count it, and lets repeats trigger the writing of
 * counts that are due for all keys.
 */
#include "tools/devserver/repeat_log.h"

namespace aero::devserver {

void RepeatLog::Note(std::string_view key, std::string_view line, Clock::time_point now) {
  auto it = keys_.find(key);
  // Entries are not removed, so the map ends at 65: 64 keys of their own and the shared one, whose
  // first line is still written in full.
  if (it == keys_.end() && keys_.size() >= kMaxKeys) {
    key = kOtherKey;
    it = keys_.find(key);
  }
  if (it == keys_.end()) {
    keys_.emplace(std::string(key), Seen{0, now});
    if (write_) write_(line);
    return;
  }
  ++it->second.repeats;
  Flush(now);
}

void RepeatLog::Flush(Clock::time_point now, bool force) {
  for (auto& [key, seen] : keys_) {
    if (seen.repeats == 0 || (!force && now - seen.lastWritten < kInterval)) continue;
    if (write_) write_(key + ": " + std::to_string(seen.repeats) + " more times");
    seen.repeats = 0;
    seen.lastWritten = now;
  }
}

}  // namespace aero::devserver
