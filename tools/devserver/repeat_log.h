#pragma once
// Keeps a flood of one kind of log line from filling the disk: the first line
// of a key is written, the repeats of that key are only counted, and the count
// is written once per interval while they go on. Keys beyond kMaxKeys share
// one key, so a flood of ever new keys is bounded too.
#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace aero::devserver {

class RepeatLog {
 public:
  using Clock = std::chrono::steady_clock;
  using Writer = std::function<void(std::string_view line)>;

  static constexpr size_t kMaxKeys = 64;
  static constexpr std::chrono::seconds kInterval{10};
  static constexpr std::string_view kOtherKey = "(other lines)";

  explicit RepeatLog(Writer write) : write_(std::move(write)) {}

  // Writes `line` when `key` is new; else counts it.
  void Note(std::string_view key, std::string_view line, Clock::time_point now);
  // Writes "<key>: N more times" for each key repeated since its last line
  // and at least kInterval ago; `force` writes every count at once.
  void Flush(Clock::time_point now, bool force = false);

 private:
  struct Seen {
    size_t repeats = 0;
    Clock::time_point lastWritten;
  };
  Writer write_;
  std::map<std::string, Seen, std::less<>> keys_;
};

}  // namespace aero::devserver
