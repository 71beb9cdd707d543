#pragma once
// The engine's log: information and error lines, written to stderr and kept in
// a sink that tests and the script driver can read. The sink holds the most
// recent kKeptLines lines, so a long run cannot grow it without bound, and a
// line longer than kMaxLineBytes (text from a server, a file) is cut there, at
// a character boundary, with the count of bytes left out. Safe from any thread.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  static constexpr std::size_t kKeptLines = 20000;
  static constexpr std::size_t kMaxLineBytes = 4096;

  static void Info(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);
  // For a line that may repeat without end (a missing template asked for on
  // every event, a hostile message every frame): the first line of a `key` is
  // written, later ones only counted, with one line "<key>: N times so far"
  // at the 10th, 100th, 1000th, ... repeat. At most kCountedKeys keys are
  // kept; later keys share one count. Clear forgets the counts.
  static void Repeated(LogLevel level, std::string_view key, std::string_view text);
  static constexpr std::size_t kCountedKeys = 1024;

  // A copy of the kept lines (oldest first).
  static std::vector<LogLine> Lines();
  // True when some kept line contains `text` (optionally of one level).
  static bool Contains(std::string_view text);
  static bool Contains(LogLevel level, std::string_view text);
  static void Clear();
  // How many lines were written or counted (by Repeated) since the start,
  // Clear notwithstanding: a caller compares two readings to learn whether
  // some work logged anything.
  static std::uint64_t WrittenCount();
  // Turns the stderr copy on or off (on by default); the sink always records.
  static void SetEcho(bool on);
};

}  // namespace eng
