// The log's sink: levels, lookups and its bound.
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <string>

namespace eng {
namespace {

TEST(Log, KeepsTheNewestLinesUpToItsBound) {
  Log::Clear();
  Log::SetEcho(false);
  Log::Error("first error");
  for (std::size_t i = 0; i < Log::kKeptLines; ++i) Log::Info("line " + std::to_string(i));
  Log::SetEcho(true);
  const auto lines = Log::Lines();
  ASSERT_EQ(lines.size(), Log::kKeptLines);
  EXPECT_EQ(lines.front().text, "line 0");
  EXPECT_EQ(lines.back().text, "line " + std::to_string(Log::kKeptLines - 1));
  EXPECT_FALSE(Log::Contains("first error")) << "the oldest line went first";
  EXPECT_TRUE(Log::Contains(LogLevel::Info, "line 7"));
  EXPECT_FALSE(Log::Contains(LogLevel::Error, "line 7"));
  Log::Clear();
}

TEST(Log, ALongLineIsCutAtACharacterBoundaryAndSaysHowMuchWasLeftOut) {
  Log::Clear();
  Log::SetEcho(false);
  // Three-byte characters, so the bound falls inside one.
  std::string wide;
  while (wide.size() < Log::kMaxLineBytes + 3000) wide += "\xe4\xb8\xad";
  Log::Error(wide);
  Log::Info(std::string(Log::kMaxLineBytes, 'a'));
  Log::SetEcho(true);
  const auto lines = Log::Lines();
  ASSERT_EQ(lines.size(), 2u);
  const std::string kept = wide.substr(0, Log::kMaxLineBytes / 3 * 3);
  EXPECT_EQ(lines[0].text,
            kept + "...(" + std::to_string(wide.size() - kept.size()) + " more bytes)");
  EXPECT_EQ(lines[1].text, std::string(Log::kMaxLineBytes, 'a')) << "exactly the bound stays whole";
  Log::Clear();
}

}  // namespace
}  // namespace eng
