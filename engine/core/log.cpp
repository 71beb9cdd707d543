/*
 * Keeps a bounded, mutex-guarded list of recent lines and echoes them to stderr. Lines reach the
 * list through Write, which cuts them to length first; Repeated counts by key and passes on only
 * the first line and the power-of-ten summaries. The written count is a separate atomic, so
 * reading it takes no lock.
 */
#include "engine/core/log.h"

#include <atomic>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <string>

namespace eng {
namespace {

struct Sink {
  std::mutex mutex;
  std::deque<LogLine> lines;
  bool echo = true;
  std::map<std::string, std::size_t, std::less<>> repeats;  // Repeated's counts by key
};

// True when `count` is 10, 100, 1000, ...
bool PowerOfTen(std::size_t count) {
  // Excludes 1, which Repeated handles itself. For the rest, 1000 is divided down to 1 and passes,
  // while 300 ends at 3 and fails.
  if (count < 10) return false;
  while (count % 10 == 0) count /= 10;
  return count == 1;
}

// Lines written or counted, for WrittenCount.
std::atomic<std::uint64_t> writtenCount{0};

Sink& TheSink() {
  static Sink sink;
  return sink;
}

// `text` cut to kMaxLineBytes without splitting a UTF-8 sequence.
std::string Bounded(std::string_view text) {
  if (text.size() <= Log::kMaxLineBytes) return std::string(text);
  // text[keep] is the first byte to be dropped; while it is a UTF-8 continuation byte the cut
  // would fall inside a character, so it moves back. With a three-byte character starting at 4095,
  // keep goes from 4096 to 4095.
  size_t keep = Log::kMaxLineBytes;
  while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) --keep;
  return std::string(text.substr(0, keep)) + "...(" + std::to_string(text.size() - keep) +
         " more bytes)";
}

}  // namespace

void Log::Info(std::string_view text) {
  Write(LogLevel::Info, text);
}
void Log::Error(std::string_view text) {
  Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text) {
  writtenCount.fetch_add(1, std::memory_order_relaxed);
  const std::string line = Bounded(text);
  // From here the echo prints the cut line too, and its length fits the int that printf's
  // precision takes.
  text = line;
  Sink& sink = TheSink();
  std::lock_guard lock(sink.mutex);
  sink.lines.push_back({level, line});
  // One line is added per call, so dropping one is enough to hold the limit.
  if (sink.lines.size() > Log::kKeptLines) sink.lines.pop_front();
  if (sink.echo) {
    std::fprintf(stderr, "[%s] %.*s\n", level == LogLevel::Info ? "info" : "error",
                 static_cast<int>(text.size()), text.data());
  }
}

void Log::Repeated(LogLevel level, std::string_view key, std::string_view text) {
  writtenCount.fetch_add(1, std::memory_order_relaxed);
  std::size_t count = 0;
  std::string countedKey;
  {
    // The lock must end with this block: Write locks the same mutex, which is not recursive.
    Sink& sink = TheSink();
    std::lock_guard lock(sink.mutex);
    auto it = sink.repeats.find(key);
    if (it == sink.repeats.end()) {
      const bool room = sink.repeats.size() < kCountedKeys;
      // Once the map is full, emplace returns the shared entry if it already exists, so the map
      // grows to at most kCountedKeys + 1 entries.
      it = sink.repeats.emplace(room ? std::string(key) : std::string("(other lines)"), 0).first;
    }
    count = ++it->second;
    // Copied because another thread may call Clear once the lock is released.
    countedKey = it->first;
  }
  if (count == 1) {
    Write(level, text);
  } else if (PowerOfTen(count)) {
    Write(level, countedKey + ": " + std::to_string(count) + " times so far");
  }
}

std::vector<LogLine> Log::Lines() {
  Sink& sink = TheSink();
  std::lock_guard lock(sink.mutex);
  return {sink.lines.begin(), sink.lines.end()};
}

bool Log::Contains(std::string_view text) {
  Sink& sink = TheSink();
  std::lock_guard lock(sink.mutex);
  for (const LogLine& line : sink.lines) {
    if (line.text.find(text) != std::string::npos) return true;
  }
  return false;
}

bool Log::Contains(LogLevel level, std::string_view text) {
  Sink& sink = TheSink();
  std::lock_guard lock(sink.mutex);
  for (const LogLine& line : sink.lines) {
    if (line.level == level && line.text.find(text) != std::string::npos) return true;
  }
  return false;
}

std::uint64_t Log::WrittenCount() {
  return writtenCount.load(std::memory_order_relaxed);
}

void Log::Clear() {
  Sink& sink = TheSink();
  std::lock_guard lock(sink.mutex);
  sink.lines.clear();
  sink.repeats.clear();
}

void Log::SetEcho(bool on) {
  Sink& sink = TheSink();
  std::lock_guard lock(sink.mutex);
  sink.echo = on;
}

}  // namespace eng
