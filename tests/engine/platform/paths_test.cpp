/*
 * Checks where the data and asset folders end up, by default or from a set path. Paths keeps its
 * settings globally, so the tests clear them with an empty string, and ScopedEnv restores the
 * environment at the end of its scope.
 */
#include "engine/platform/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "tests/support/temp_folder.h"

namespace eng {
namespace {

using test::TempFolder;

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
 public:
  // The old value is copied because setenv may invalidate the pointer getenv returned. The name is
  // kept as a bare pointer, so it must outlive the object; value is used only here, and null
  // unsets the variable.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(PathsTest, DefaultDataFolderIsPerUserAndMadeOnDemand) {
  TempFolder home;
  Paths::SetDataFolder("");
  {
    ScopedEnv xdg("XDG_DATA_HOME", (home.str() + "/xdg").c_str());
    EXPECT_EQ(Paths::DataFolder(), home.str() + "/xdg/aerolark");
    EXPECT_TRUE(std::filesystem::is_directory(home.path() / "xdg/aerolark"));
  }
  {
    // A relative XDG_DATA_HOME is passed over, and the folder comes from HOME instead.
    ScopedEnv xdg("XDG_DATA_HOME", "relative/ignored");
    ScopedEnv user("HOME", home.str().c_str());
    EXPECT_EQ(Paths::DataFolder(), home.str() + "/.local/share/aerolark");
    EXPECT_TRUE(std::filesystem::is_directory(home.path() / ".local/share/aerolark"));
  }
}

TEST(PathsTest, SetFoldersAreAbsoluteWithoutTrailingSlash) {
  TempFolder data;
  Paths::SetDataFolder(data.str() + "/inner/");
  EXPECT_EQ(Paths::DataFolder(), data.str() + "/inner");
  EXPECT_TRUE(std::filesystem::is_directory(data.path() / "inner"));
  Paths::SetDataFolder("");

  Paths::SetAssetFolder("");
  EXPECT_EQ(Paths::AssetFolder(), (std::filesystem::current_path() / "assets").string());
  Paths::SetAssetFolder(data.str() + "/assets/");
  EXPECT_EQ(Paths::AssetFolder(), data.str() + "/assets");
  Paths::SetAssetFolder("");
}

}  // namespace
}  // namespace eng
