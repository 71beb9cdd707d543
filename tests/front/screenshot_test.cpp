// Pictures of new credentials: a JPEG of the whole screen, with the box that
// opened in the same frame, named after the local time, kept only in the
// app's private picture folder (0600 file, 0700 folder) on every platform.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "engine/platform/app.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/paths.h"
#include "engine/render/renderer.h"
#include "engine/render/screen_capture.h"
#include "front/screenshot.h"
#include "front_world.h"
#include "tests/support/temp_folder.h"

namespace aero::test {
namespace {

constexpr int kW = 640, kH = 360;

std::vector<std::filesystem::path> Screenshots(const std::string& folder) {
  static const std::regex kName(R"(vln_aerolark_\d{14}\.jpg)");
  std::vector<std::filesystem::path> found;
  std::error_code ec;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec)) {
    if (std::regex_match(entry.path().filename().string(), kName)) found.push_back(entry.path());
  }
  return found;
}

mode_t ModeOf(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 07777;
}

TEST(ScreenshotNameTest, PrefixLocalTimeWithFourteenDigitsAndJpg) {
  std::tm christmas{};
  christmas.tm_year = 2026 - 1900, christmas.tm_mon = 11, christmas.tm_mday = 25;
  christmas.tm_hour = 18, christmas.tm_min = 34, christmas.tm_sec = 3;
  EXPECT_EQ(Screenshot::FileName(christmas), "vln_aerolark_20261225183403.jpg");
  std::tm early{};
  early.tm_year = 2027 - 1900, early.tm_mon = 0, early.tm_mday = 2;
  early.tm_hour = 0, early.tm_min = 5, early.tm_sec = 9;
  EXPECT_EQ(Screenshot::FileName(early), "vln_aerolark_20270102000509.jpg");
}

// The picture folder is one the app makes; the data folder's mode, a folder
// named on the command line or the target of a link is never changed.
TEST(ScreenshotFolderTest, OnlyTheFolderTheAppMakesIsMadePrivate) {
  const std::string savedData = eng::Paths::DataFolder();
  eng::test::TempFolder temp;
  namespace fs = std::filesystem;
  const fs::path plain = temp.path() / "plain";
  const fs::path target = temp.path() / "target";
  const fs::path linked = temp.path() / "linked";
  const fs::path elsewhere = temp.path() / "elsewhere";
  for (const fs::path& folder : {plain, target, elsewhere}) {
    fs::create_directories(folder);
    ::chmod(folder.c_str(), 0755);
  }
  fs::create_directory_symlink(target, linked);

  for (const fs::path& data : {plain, linked}) {
    SCOPED_TRACE(data.string());
    eng::Paths::SetDataFolder(data.string());
    const std::string folder = Screenshot::Folder();
    EXPECT_EQ(folder, eng::Paths::DataFolder() + "/" + Screenshot::kFolderName);
    EXPECT_EQ(ModeOf(folder), 0700);
    EXPECT_EQ(ModeOf(data), 0755) << "the data folder keeps its mode";
    EXPECT_EQ(Screenshot::Folder(), folder) << "found again as it is";
  }
  EXPECT_EQ(ModeOf(target), 0755) << "not changed through the link";

  // A link where the picture folder belongs is not followed.
  const fs::path trap = temp.path() / "trap";
  fs::create_directories(trap);
  fs::create_directory_symlink(elsewhere, trap / Screenshot::kFolderName);
  eng::Paths::SetDataFolder(trap.string());
  EXPECT_EQ(Screenshot::Folder(), "");
  EXPECT_EQ(ModeOf(elsewhere), 0755);
  eng::Paths::SetDataFolder(savedData);
}

class ScreenshotTest : public FrontWorld {
 protected:
  void SetUp() override {
    FrontWorld::SetUp();
    eng::App::SetScreenSize(kW, kH);
  }
};

TEST_F(ScreenshotTest, ARegistrationKeepsAJpegOfTheScreenWithItsBoxInThePrivateFolder) {
  for (const bool android : {false, true}) {
    SCOPED_TRACE(android ? "Android" : "desktop");
    eng::App::SetIsAndroidForTest(android);
    const mode_t dataMode = ModeOf(eng::Paths::DataFolder());
    const std::string folder = eng::Paths::DataFolder() + "/" + Screenshot::kFolderName;
    for (const auto& old : Screenshots(folder)) std::filesystem::remove(old);
    Start();
    eng::Renderer::Install(host().loop());
    GoOnline();
    host().RunFrames(1);
    const eng::Image before = eng::ScreenCapture::ReadScreen();

    ASSERT_TRUE(logic.Send(proto::SCRegisterBack{1, "newpilot", "pw-new"}));
    ASSERT_TRUE(RunUntil([&] { return !Screenshots(folder).empty(); }));
    ASSERT_NE(TipPanel::instance.get(), nullptr);
    // The frame buffer still holds the frame the picture was taken of.
    const eng::Image screen = eng::ScreenCapture::ReadScreen();

    const std::vector<std::filesystem::path> files = Screenshots(folder);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].parent_path(), std::filesystem::path(folder)) << "never shared storage";
    EXPECT_EQ(ModeOf(files[0]), 0600);
    EXPECT_EQ(ModeOf(folder), 0700);
    EXPECT_EQ(ModeOf(eng::Paths::DataFolder()), dataMode) << "the data folder is left alone";
    EXPECT_TRUE(Logged(std::string(Screenshot::kSavedLog) + files[0].string()));
    EXPECT_FALSE(std::filesystem::exists(eng::AtomicFile::TempPathFor(files[0])));

    const auto bytes = eng::ReadFileBytes(files[0].string());
    ASSERT_TRUE(bytes);
    const std::optional<eng::Image> picture = eng::DecodeJpeg(*bytes);
    ASSERT_TRUE(picture) << "a real JPEG";
    ASSERT_EQ(picture->width, kW);
    ASSERT_EQ(picture->height, kH);
    ASSERT_EQ(screen.width, kW);
    // Close to the screen as drawn (JPEG loses a little), and unlike the
    // screen before the box opened.
    long long offScreen = 0, offBefore = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        for (int c = 0; c < 3; ++c) {
          offScreen += std::abs(int(picture->At(x, y, c)) - int(screen.At(x, y, c)));
          offBefore += std::abs(int(picture->At(x, y, c)) - int(before.At(x, y, c)));
        }
      }
    }
    const double pixels = double(kW) * kH * 3;
    EXPECT_LT(offScreen / pixels, 4.0);
    EXPECT_GT(offBefore / pixels, 2 * (offScreen / pixels) + 1.0) << "the box is in the picture";
    NetCenter::client().Close();
  }
}

}  // namespace
}  // namespace aero::test
