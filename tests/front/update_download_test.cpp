// The client update from the start screen against local HTTPS servers: the
// progress texts while the package arrives, the saved package under a safe
// name, the install call on the Android stand-in, and every failure (plain
// http, an error status, no connection, a failed write) showing the download
// error with no package, partial file or install left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "engine/platform/android_bridge.h"
#include "engine/platform/app.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/http.h"
#include "engine/platform/paths.h"
#include "front/update_download.h"
#include "front_world.h"
#include "tests/shell/https_file_server.h"
#include "tests/support/source_tree.h"

namespace aero::test {
namespace {

namespace fs = std::filesystem;

TEST(UpdateFileNameTest, TheLastPathSegmentWhenItIsAPlainNameElseTheFixedName) {
  struct Case {
    const char* url;
    const char* name;
  };
  // The table rows hold bare char pointers, so this string has to outlive the loop that compares
  // against them.
  const std::string fixed = UpdateDownload::kFallbackName;
  for (const Case c : {
           // The query is cut off before the last slash is looked for: "a?next=/x/evil.apk" gives
           // "a", while a search for the slash first would give "evil.apk". A last segment that is
           // empty, "." or "..", or that holds a percent sign, a space or a backslash, gives the
           // fixed name.
           Case{"https://h.example/a/b/pkg.apk?x=1", "pkg.apk"},
           Case{"a/b/pkg.apk?x=1", "pkg.apk"},
           Case{"https://h.example/aerolark-1.0.1_b7.apk#top", "aerolark-1.0.1_b7.apk"},
           Case{"", fixed.c_str()},
           Case{".", fixed.c_str()},
           Case{"..", fixed.c_str()},
           Case{"x/", fixed.c_str()},
           Case{"https://h.example", fixed.c_str()},
           Case{"https://h.example/", fixed.c_str()},
           Case{"https://h.example/a/..", fixed.c_str()},
           Case{"https://h.example/a/%2e%2e", fixed.c_str()},
           Case{"https://h.example/a/..%2Fprefs", fixed.c_str()},
           Case{"https://h.example/a/b c.apk", fixed.c_str()},
           Case{"https://h.example/a?next=/x/evil.apk", "a"},
           Case{"https://h.example/a\\..\\b.apk", fixed.c_str()},
       }) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(UpdateDownload::FileName(c.url), c.name);
  }
}

TEST(UpdateProgressTextTest, PercentWithTwoDecimals) {
  // The argument is a fraction from 0 to 1. These values are exact in binary, so the two decimals
  // don't depend on rounding.
  EXPECT_EQ(UpdateDownload::ProgressText(0), "正在更新游戏,更新进度 0.00%");
  EXPECT_EQ(UpdateDownload::ProgressText(0.5f), "正在更新游戏,更新进度 50.00%");
  EXPECT_EQ(UpdateDownload::ProgressText(0.0625f), "正在更新游戏,更新进度 6.25%");
  EXPECT_EQ(UpdateDownload::ProgressText(1), "正在更新游戏,更新进度 100.00%");
}

class UpdateDownloadTest : public FrontWorld {
 protected:
  void SetUp() override {
    FrontWorld::SetUp();
    std::string error;
    ASSERT_TRUE(files_.Start(&error)) << error;
    // The setting is static rather than tied to one request, which is why the slow transfer test
    // has to replace it with its own server's file.
    eng::Http::SetCaFile(files_.caFile);
    files_.Put("a/b/pkg.apk", kBody);
  }
  void TearDown() override {
    files_.Stop();
    FrontWorld::TearDown();
  }
  // The download of `url` from the open start screen, until its end text.
  void Download(const std::string& url) {
    // Setting the address here skips the version check and the update box. The wait ends on
    // success and on failure alike, so the caller still has to check which text came.
    screen()->updateUrl = url;
    screen()->AffirmUpdateVersion();
    EXPECT_TRUE(RunUntil([this] {
      const std::string tip = Text("TipText");
      return tip == UpdateDownload::kDoneTip || tip == UpdateDownload::kErrorTip;
    }));
  }
  static std::string Saved(const std::string& name) {
    return eng::Paths::DataFolder() + "/" + name;
  }
  // Every file in the data folder but the engine's own stores.
  static std::vector<std::string> Downloads() {
    // Names are matched by substring, so a temporary file such as "pkg.apk.tmp" counts too, and
    // only once. The iterator throws when the data folder doesn't exist.
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(eng::Paths::DataFolder())) {
      const std::string name = entry.path().filename().string();
      if (name.find(".apk") != std::string::npos || name.find(".tmp") != std::string::npos) {
        found.push_back(name);
      }
    }
    return found;
  }

  // The space after \x04 matters: a hex escape takes as many hex digits as follow, so "\x04a"
  // would become the single byte 0x4a.
  static constexpr const char* kBody = "PK\x03\x04 a package of the new client";
  HttpsFileServer files_;
};

TEST_F(UpdateDownloadTest, OkOnTheUpdateBoxSavesThePackageAndHandsItToTheInstallerOnce) {
  eng::App::SetIsAndroidForTest(true);
  const std::string url = files_.Url("a/b/pkg.apk");
  // This test takes the whole path through the version check and the button of the update box,
  // where the others set the address on the screen directly.
  AnswerVersionCheck({"", 1, url});
  Start();
  GoOnline();
  ASSERT_TRUE(driver().Click("TipPanel/AffirmBtn"));
  ASSERT_TRUE(RunUntil([this] { return Text("TipText") == UpdateDownload::kDoneTip; }))
      << Text("TipText");
  EXPECT_EQ(Text("ProgressTipText"), UpdateDownload::kInstallingText);
  const std::string path = Saved("pkg.apk");
  EXPECT_EQ(ReadFile(path), kBody);
  EXPECT_FALSE(fs::exists(eng::AtomicFile::TempPathFor(path)));
  EXPECT_TRUE(Logged(std::string(UpdateDownload::kNameLog) + "pkg.apk"));
  EXPECT_EQ(eng::AndroidBridge::Calls(),
            (std::vector<eng::AndroidCall>{{UpdateDownload::kInstallMethod, path}}));
  // An install that was started again on a later frame would add to the list of calls here.
  host().RunFrames(40);
  EXPECT_EQ(eng::AndroidBridge::Calls().size(), 1u) << "exactly once";
}

TEST_F(UpdateDownloadTest, OffAndroidThePackageIsOnlySaved) {
  Start();
  Download(files_.Url("a/b/pkg.apk"));
  EXPECT_EQ(Text("TipText"), UpdateDownload::kDoneTip);
  EXPECT_EQ(ReadFile(Saved("pkg.apk")), kBody);
  EXPECT_TRUE(eng::AndroidBridge::Calls().empty());
}

TEST_F(UpdateDownloadTest, FailuresShowTheDownloadErrorAndLeaveNothingBehind) {
  eng::App::SetIsAndroidForTest(true);
  struct Case {
    const char* name;
    std::string url;
  };
  // The first address has the port and path of the good one, so the scheme alone makes it fail.
  const Case cases[] = {
      {"plain http is not fetched",
       "http://127.0.0.1:" + std::to_string(files_.port) + "/a/b/pkg.apk"},
      {"error status", files_.Url("missing.apk")},
      {"no connection", "https://127.0.0.1:" + std::to_string(files_.refusedPort) + "/a/b/pkg.apk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new start, as the error text of the case before could otherwise end the
    // wait in Download at once.
    Start();
    Download(c.url);
    EXPECT_EQ(Text("TipText"), UpdateDownload::kErrorTip);
    EXPECT_NE(Text("ProgressTipText"), UpdateDownload::kInstallingText);
    EXPECT_TRUE(Downloads().empty());
    EXPECT_TRUE(eng::AndroidBridge::Calls().empty());
  }
}

TEST_F(UpdateDownloadTest, AFailedWriteShowsTheErrorLeavesNoPartialFileAndInstallsNothing) {
  eng::App::SetIsAndroidForTest(true);
  // Something that is not a file stands where the package would go.
  const fs::path blocker = Saved("pkg.apk");
  // A file can't be renamed over a directory, and the entry inside also keeps a plain remove from
  // clearing the way.
  fs::create_directories(blocker / "inside");
  Start();
  Download(files_.Url("a/b/pkg.apk"));
  EXPECT_EQ(Text("TipText"), UpdateDownload::kErrorTip);
  EXPECT_TRUE(fs::is_directory(blocker));
  EXPECT_FALSE(fs::exists(eng::AtomicFile::TempPathFor(blocker)));
  EXPECT_TRUE(eng::AndroidBridge::Calls().empty());
}

TEST_F(UpdateDownloadTest, AnEmptyAddressStartsNothing) {
  Start();
  screen()->updateUrl.clear();
  screen()->AffirmUpdateVersion();
  // There is no end text to wait for, so a fixed number of frames gives a wrongly started download
  // time to show itself.
  host().RunFrames(8);
  EXPECT_EQ(Text("TipText"), "");
  EXPECT_EQ(Text("ProgressTipText"), "");
}

TEST_F(UpdateDownloadTest, ASlowTransferShowsItsProgressEveryHalfSecond) {
  eng::test::TlsScriptServer slow;
  std::string line, error;
  const std::string script = (SourceTree() / "tests/front/slow_https_server.py").string();
  // 64 KiB in 8 pieces over 2 s.
  ASSERT_TRUE(slow.Start(script, {"65536", "8", "2"}, &line, &error)) << error;
  int port = 0;
  ASSERT_EQ(std::sscanf(line.c_str(), "PORT %d", &port), 1) << line;
  eng::Http::SetCaFile(slow.caFile);

  Start();
  screen()->updateUrl = "https://127.0.0.1:" + std::to_string(port) + "/slow/big.apk";
  screen()->AffirmUpdateVersion();
  std::vector<std::string> shown;
  ASSERT_TRUE(RunUntil(
      [&] {
        const std::string progress = Text("ProgressTipText");
        // A text is kept only when it differs from the last one kept, so the list counts changes
        // and not frames.
        if (!progress.empty() && (shown.empty() || shown.back() != progress)) {
          shown.push_back(progress);
        }
        return Text("TipText") == UpdateDownload::kDoneTip;
      },
      10.0));
  ASSERT_GE(shown.size(), 4u);
  EXPECT_EQ(shown.back(), UpdateDownload::kInstallingText);
  static const std::regex kProgress("正在更新游戏,更新进度 (\\d{1,3}\\.\\d\\d)%");
  double last = -1;
  // The last entry is the install text, which the pattern doesn't match, so the loop stops one
  // short of it.
  for (size_t i = 0; i + 1 < shown.size(); ++i) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(shown[i], match, kProgress)) << shown[i];
    const double percent = std::stod(match[1]);
    EXPECT_GE(percent, last) << shown[i];
    EXPECT_LE(percent, 100.0);
    last = percent;
  }
  // About one text a half second over the two seconds.
  EXPECT_GE(shown.size() - 1, 3u);
  // Two seconds at a text each half second make about four. A text for each of the 8 pieces would
  // go over the limit of 7.
  EXPECT_LE(shown.size() - 1, 7u);
  EXPECT_EQ(fs::file_size(Saved("big.apk")), 65536u);
  slow.Stop();
}

}  // namespace
}  // namespace aero::test
