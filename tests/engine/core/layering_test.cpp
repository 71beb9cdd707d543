// The engine knows nothing of the game: no file under engine/ includes a file
// of the game's own folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace {

// Each parent_path() drops one part of tests/engine/core/layering_test.cpp: the file name, core,
// engine, then tests, which leaves the source root. Moving this file to another depth changes the
// count needed.
std::filesystem::path SourceDir() {
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
}

TEST(Layering, EngineIncludesNoGameCode) {
  // The folder must follow the opening quote or bracket directly, so "app/x.h" matches but
  // "engine/platform/app.h" does not.
  const std::regex gameInclude(R"(^\s*#\s*include\s*["<](shell|net|battle|front|app|tools)/)");
  const std::filesystem::path engine = SourceDir() / "engine";
  ASSERT_TRUE(std::filesystem::is_directory(engine)) << engine;
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(engine)) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    ++files;
    std::ifstream in(entry.path());
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      EXPECT_FALSE(std::regex_search(line, gameInclude))
          << entry.path().string() << ":" << number << ": " << line;
    }
  }
  // With no files scanned, the loop would pass without checking anything.
  EXPECT_GT(files, 0);
}

}  // namespace
