/*
 * Checks that loading a file URL completes only when the given main-thread queue is drained, and
 * that bad locations end as an error on the request instead of at the call. The fixture supplies a
 * temporary asset folder and a private queue; one test uses the process-wide queue.
 */
#include "engine/platform/file_loader.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/platform/main_thread.h"
#include "engine/platform/paths.h"
#include "tests/support/temp_folder.h"

namespace eng {
namespace {

using test::TempFolder;
using test::WriteText;

class FileLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(assets_.path().empty());
    Paths::SetAssetFolder(assets_.str());
    // The surrounding whitespace shows that Text returns the contents untrimmed.
    WriteText(assets_.path() / "Channel.txt", " 7\n");
  }
  void TearDown() override { Paths::SetAssetFolder(""); }

  std::string UrlOf(const std::string& name) const {
    return "file://" + Paths::AssetFolder() + "/" + name;
  }

  TempFolder assets_;
  MainThreadQueue queue_;
};

TEST_F(FileLoaderTest, CompletesOnlyAtTheNextDrain) {
  auto request = FileLoader::Load(UrlOf("Channel.txt"), queue_);
  EXPECT_FALSE(request->IsDone());
  EXPECT_TRUE(request->Bytes().empty());
  queue_.Drain();
  ASSERT_TRUE(request->IsDone());
  EXPECT_FALSE(request->HasError());
  EXPECT_EQ(request->Text(), " 7\n");
}

TEST_F(FileLoaderTest, UsesTheProcessWideQueueByDefault) {
  // The host "localhost" is accepted like an empty one, while "otherhost" is an error below.
  auto request = FileLoader::Load("file://localhost" + Paths::AssetFolder() + "/Channel.txt");
  EXPECT_FALSE(request->IsDone());
  MainThread().Drain();
  ASSERT_TRUE(request->IsDone());
  EXPECT_EQ(request->Text(), " 7\n");
}

TEST_F(FileLoaderTest, BadLocationsEndInAnErrorAfterTheDrain) {
  TempFolder elsewhere;
  WriteText(elsewhere.path() / "secret.txt", "x");
  // The link's name lies inside the asset folder but its target does not, so checking the URL's
  // path alone would let it through.
  std::filesystem::create_symlink(elsewhere.path() / "secret.txt", assets_.path() / "link.txt");
  const std::string cases[] = {
      UrlOf("Missing.txt"),
      UrlOf("../" + elsewhere.path().filename().string() + "/secret.txt"),
      "file://" + (elsewhere.path() / "secret.txt").string(),
      UrlOf("link.txt"),
      "file://otherhost/etc/hostname",
      "https://example.invalid/Channel.txt",
      Paths::AssetFolder() + "/Channel.txt",
      UrlOf(""),
  };
  for (const std::string& url : cases) {
    SCOPED_TRACE(url);
    auto request = FileLoader::Load(url, queue_);
    EXPECT_FALSE(request->IsDone());
    queue_.Drain();
    ASSERT_TRUE(request->IsDone());
    EXPECT_TRUE(request->HasError());
    EXPECT_FALSE(request->Error().empty());
    EXPECT_TRUE(request->Bytes().empty());
  }
}

TEST_F(FileLoaderTest, ReleasedBeforeTheDrainIsHarmless) {
  // Drops the caller's handle while the completion is still queued; the drain must cope with that
  // and leave the queue empty.
  FileLoader::Load(UrlOf("Channel.txt"), queue_).reset();
  queue_.Drain();
  EXPECT_TRUE(queue_.Empty());
}

}  // namespace
}  // namespace eng
