#pragma once
// The engine's log: information and error lines, written to stderr and kept in
// a sink that tests and the script driver can read. The sink holds the most
// recent kKeptLines lines, so a long run cannot grow it without bound, and a
// line longer than kMaxLineBytes (text from a server, a file) is cut there, at
// a character boundary, with the count of bytes left out. Safe from any thread.
#include <cstddef>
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

  // A copy of the kept lines (oldest first).
  static std::vector<LogLine> Lines();
  // True when some kept line contains `text` (optionally of one level).
  static bool Contains(std::string_view text);
  static bool Contains(LogLevel level, std::string_view text);
  static void Clear();
  // Turns the stderr copy on or off (on by default); the sink always records.
  static void SetEcho(bool on);
};

}  // namespace eng
