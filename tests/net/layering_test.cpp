// The server link depends on the engine only: no file of net/ (the app-wide
// services under net/services aside) includes a file of the shell, the battle
// or the screens.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace {

std::filesystem::path SourceDir() {
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
}

TEST(Layering, NetIncludesNoShellBattleOrScreens) {
  const std::regex upperInclude(R"(^\s*#\s*include\s*["<](shell|battle|front|app)/)");
  const std::filesystem::path net = SourceDir() / "net";
  ASSERT_TRUE(std::filesystem::is_directory(net)) << net;
  int files = 0;
  for (auto it = std::filesystem::recursive_directory_iterator(net);
       it != std::filesystem::recursive_directory_iterator(); ++it) {
    if (it->is_directory() && it->path().filename() == "services") {
      it.disable_recursion_pending();
      continue;
    }
    const std::string ext = it->path().extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    ++files;
    std::ifstream in(it->path());
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      EXPECT_FALSE(std::regex_search(line, upperInclude))
          << it->path().string() << ":" << number << ": " << line;
    }
  }
  EXPECT_GT(files, 0);
}

}  // namespace
