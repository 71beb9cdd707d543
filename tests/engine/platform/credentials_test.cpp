#include "engine/platform/credentials.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/platform/paths.h"
#include "engine/platform/prefs.h"
#include "temp_folder.h"

namespace eng {
namespace {

using test::ReadText;
using test::TempFolder;
using test::WriteText;

constexpr const char* kSecret = "Pa55-w0rd-7731";

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

bool AnyLogLineHas(const std::string& text) {
  for (const LogLine& line : Log::Lines()) {
    if (line.text.find(text) != std::string::npos) return true;
  }
  return false;
}

class CredentialStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.path().empty());
    Paths::SetDataFolder(folder_.str());
    CredentialStore::Reload();
    Prefs::Reload();
    Log::Clear();
    // A permissive umask must not loosen the modes.
    oldMask_ = ::umask(0);
  }
  void TearDown() override {
    ::umask(oldMask_);
    Paths::SetDataFolder("");
    CredentialStore::Reload();
    Prefs::Reload();
  }

  TempFolder folder_;
  mode_t oldMask_ = 0;
};

TEST_F(CredentialStoreTest, SecretIsPrivateAndApartFromThePreferences) {
  Prefs::WriteString("Local_account", "pilot");
  ASSERT_TRUE(CredentialStore::Set("Local_password", kSecret));

  EXPECT_EQ(ModeOf(CredentialStore::FolderPath()), 0700u);
  EXPECT_EQ(ModeOf(CredentialStore::FilePath()), 0600u);
  EXPECT_EQ(std::filesystem::path(CredentialStore::FolderPath()).parent_path(), folder_.path());
  EXPECT_NE(CredentialStore::FilePath(), Prefs::FilePath());

  EXPECT_EQ(ReadText(Prefs::FilePath()).find(kSecret), std::string::npos);
  EXPECT_FALSE(Prefs::Has("Local_password"));
  EXPECT_FALSE(AnyLogLineHas(kSecret));

  CredentialStore::Reload();
  EXPECT_EQ(CredentialStore::Get("Local_password"), std::optional<std::string>(kSecret));
  // Rewrites keep the mode.
  ASSERT_TRUE(CredentialStore::Set("Local_password", "other"));
  EXPECT_EQ(ModeOf(CredentialStore::FilePath()), 0600u);
}

TEST_F(CredentialStoreTest, LooseFolderIsClosedBeforeTheSecretGoesIn) {
  std::filesystem::create_directory(CredentialStore::FolderPath());
  ::chmod(CredentialStore::FolderPath().c_str(), 0777);
  ASSERT_TRUE(CredentialStore::Set("Local_password", kSecret));
  EXPECT_EQ(ModeOf(CredentialStore::FolderPath()), 0700u);
  EXPECT_EQ(ModeOf(CredentialStore::FilePath()), 0600u);
}

TEST_F(CredentialStoreTest, SetHasDeleteSurviveAReload) {
  EXPECT_FALSE(CredentialStore::Has("Local_password"));
  EXPECT_EQ(CredentialStore::Get("Local_password"), std::nullopt);
  ASSERT_TRUE(CredentialStore::Set("Local_password", "one"));
  ASSERT_TRUE(CredentialStore::Set("Local_password", "two"));
  CredentialStore::Reload();
  EXPECT_EQ(CredentialStore::Get("Local_password"), std::optional<std::string>("two"));
  ASSERT_TRUE(CredentialStore::Delete("Local_password"));
  CredentialStore::Reload();
  EXPECT_FALSE(CredentialStore::Has("Local_password"));
}

TEST_F(CredentialStoreTest, CorruptFileReadsEmptyWithoutLoggingItsContents) {
  ASSERT_TRUE(CredentialStore::Set("Local_password", "x"));
  WriteText(CredentialStore::FilePath(),
            std::string("{\"format\":1,\"secrets\":{\"a\":\"") + kSecret);
  CredentialStore::Reload();
  Log::Clear();
  EXPECT_FALSE(CredentialStore::Has("Local_password"));
  EXPECT_FALSE(CredentialStore::Has("a"));
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "credential store"));
  EXPECT_FALSE(AnyLogLineHas(kSecret));
}

TEST_F(CredentialStoreTest, FailedSaveKeepsNothingAndLogsNoSecret) {
  WriteText(CredentialStore::FolderPath(), "a file where the folder belongs");
  EXPECT_FALSE(CredentialStore::Set("Local_password", kSecret));
  EXPECT_FALSE(CredentialStore::Has("Local_password"));
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "cannot save the credential store"));
  EXPECT_FALSE(AnyLogLineHas(kSecret));
}

}  // namespace
}  // namespace eng
