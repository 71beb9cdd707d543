// Every include points down the folder order: the engine knows nothing of the
// game, the server link nothing of the screens, and so on up to main(). The
// tools, tests, benchmarks and fuzz targets sit on top and may include anything.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>

#include "tests/support/source_tree.h"

namespace {

std::filesystem::path SourceDir() {
  return aero::test::SourceTree();
}

// Folder -> its place in the order; a folder may include its own place and below.
const std::map<std::string, int>& Order() {
  static const std::map<std::string, int> order = {
      {"engine", 0}, {"net", 1},   {"shell", 2}, {"battle", 3}, {"services", 4}, {"front", 5},
      {"app", 6},    {"tools", 7}, {"tests", 7}, {"bench", 7},  {"fuzz", 7},
  };
  return order;
}

struct IncludeCase {
  std::string from;
  std::string to;
  bool allowed;
};

bool Allowed(const std::string& from, const std::string& to) {
  const auto& order = Order();
  const auto f = order.find(from);
  const auto t = order.find(to);
  if (f == order.end() || t == order.end()) return true;  // not one of ours (system headers)
  return t->second <= f->second;
}

TEST(Layering, OrderTable) {
  const IncludeCase cases[] = {
      {"engine", "engine", true},   {"engine", "net", false},     {"engine", "app", false},
      {"net", "engine", true},      {"net", "shell", false},      {"shell", "net", true},
      {"shell", "battle", false},   {"battle", "shell", true},    {"battle", "services", false},
      {"services", "battle", true}, {"services", "front", false}, {"front", "services", true},
      {"front", "app", false},      {"app", "front", true},       {"tools", "front", true},
      {"tests", "tools", true},     {"bench", "services", true},  {"fuzz", "net", true},
      {"app", "tests", false},      {"front", "tools", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Allowed(c.from, c.to), c.allowed) << c.from << " -> " << c.to;
  }
}

TEST(Layering, EveryIncludePointsDown) {
  const std::regex include(R"(^\s*#\s*include\s*["<]([a-z_]+)/)");
  int files = 0;
  for (const auto& [folder, place] : Order()) {
    const std::filesystem::path dir = SourceDir() / folder;
    if (!std::filesystem::is_directory(dir)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".h" && ext != ".cpp") continue;
      ++files;
      std::ifstream in(entry.path());
      std::string line;
      std::smatch match;
      for (int number = 1; std::getline(in, line); ++number) {
        if (!std::regex_search(line, match, include)) continue;
        EXPECT_TRUE(Allowed(folder, match[1].str()))
            << entry.path().string() << ":" << number << ": " << line;
      }
    }
  }
  EXPECT_GT(files, 0);
}

}  // namespace
