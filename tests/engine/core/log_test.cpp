// The log's sink: levels, lookups and its bound.
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// A repeated line: once per key, then its count at every power of ten; a
// second key has its own count; Clear starts every count again.
TEST(Log, ARepeatedLineIsWrittenOnceThenCounted) {
  Log::SetEcho(false);
  Log::Clear();
  for (int i = 0; i < 1000; ++i) Log::Repeated(LogLevel::Error, "prop 9", "no prop 9");
  Log::Repeated(LogLevel::Info, "prop 8", "no prop 8");
  std::vector<std::string> texts;
  for (const LogLine& line : Log::Lines()) texts.push_back(line.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"no prop 9", "prop 9: 10 times so far",
                                             "prop 9: 100 times so far",
                                             "prop 9: 1000 times so far", "no prop 8"}));
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "prop 9: 1000 times"));
  Log::Clear();
  Log::Repeated(LogLevel::Error, "prop 9", "no prop 9");
  EXPECT_TRUE(Log::Contains("no prop 9")) << "counted again after Clear";
  Log::SetEcho(true);
}

}  // namespace
}  // namespace eng
