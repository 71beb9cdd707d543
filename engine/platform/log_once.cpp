#include "engine/platform/log_once.h"

#include <mutex>
#include <set>

#include "engine/core/log.h"

namespace eng {

bool LogErrorOnce(const std::string& text) {
  // Bounded, so that texts that differ every time cannot grow it for good;
  // past the bound they are logged each time, as before.
  constexpr size_t kKept = 256;
  static std::mutex mutex;
  static std::set<std::string> logged;
  {
    std::lock_guard lock(mutex);
    if (logged.contains(text)) return false;
    if (logged.size() < kKept) logged.insert(text);
  }
  Log::Error(text);
  return true;
}

}  // namespace eng
