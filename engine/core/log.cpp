#include "engine/core/log.h"

#include <cstdio>
#include <deque>
#include <mutex>

namespace eng {
namespace {

struct Sink {
  std::mutex mutex;
  std::deque<LogLine> lines;
  bool echo = true;
};

Sink& TheSink() {
  static Sink sink;
  return sink;
}

}  // namespace

void Log::Info(std::string_view text) {
  Write(LogLevel::Info, text);
}
void Log::Error(std::string_view text) {
  Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text) {
  Sink& sink = TheSink();
  std::lock_guard lock(sink.mutex);
  sink.lines.push_back({level, std::string(text)});
  if (sink.lines.size() > Log::kKeptLines) sink.lines.pop_front();
  if (sink.echo) {
    std::fprintf(stderr, "[%s] %.*s\n", level == LogLevel::Info ? "info" : "error",
                 static_cast<int>(text.size()), text.data());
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

void Log::Clear() {
  Sink& sink = TheSink();
  std::lock_guard lock(sink.mutex);
  sink.lines.clear();
}

void Log::SetEcho(bool on) {
  Sink& sink = TheSink();
  std::lock_guard lock(sink.mutex);
  sink.echo = on;
}

}  // namespace eng
