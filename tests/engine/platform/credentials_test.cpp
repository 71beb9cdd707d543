/*
 * Checks a secret store kept on disk apart from the preferences, looking at the real file and
 * folder as well as at the store's answers. Each test has its own temporary data folder, and the
 * usual path is to write, tamper, reload and read. Reload makes the store forget what it holds in
 * memory, so the next lookup has to face what is on disk. Several tests also search the log for
 * the secret's text, which must not appear there even when loading or saving fails.
 */
#include "engine/platform/credentials.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "engine/core/log.h"
#include "engine/platform/paths.h"
#include "engine/platform/prefs.h"
#include "fifo_watchdog.h"
#include "tests/support/temp_folder.h"

namespace eng {
namespace {

using test::ReadText;
using test::TempFolder;
using test::WriteText;

// Distinctive enough that a substring search of the log or the preferences file cannot hit it by
// chance.
constexpr const char* kSecret = "Pa55-w0rd-7731";

// Returns the permission, set-id and sticky bits without the file type. stat follows links, so a
// link yields its target's mode. On failure the expectation fails and the zeroed struct gives 0.
mode_t ModeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// Searches lines of every level, where Log::Contains looks at one.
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
    // Both stores are static, so they are reloaded once the folder has changed; otherwise they
    // could still answer from the previous test.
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

  // Searching the raw text would find the secret under any key, while Has covers only the one
  // name.
  EXPECT_EQ(ReadText(Prefs::FilePath()).find(kSecret), std::string::npos);
  EXPECT_FALSE(Prefs::Has("Local_password"));
  EXPECT_FALSE(AnyLogLineHas(kSecret));

  // Without the reload, Get could be answered from memory and prove nothing about the file.
  CredentialStore::Reload();
  EXPECT_EQ(CredentialStore::Get("Local_password"), std::optional<std::string>(kSecret));
  // Rewrites keep the mode.
  ASSERT_TRUE(CredentialStore::Set("Local_password", "other"));
  EXPECT_EQ(ModeOf(CredentialStore::FilePath()), 0600u);
}

// This user's own store with a loose mode is given its private mode back and
// used; one reached through a link (or not this user's own) is refused the
// same way on read and on write, and left as it is.
TEST_F(CredentialStoreTest, ALooseModeIsRepairedAndALinkedStoreIsRefused) {
  const std::string folder = CredentialStore::FolderPath();
  const std::string file = CredentialStore::FilePath();
  // Serves as the link target, holding the moved folder in one case and the moved file in others.
  const std::filesystem::path elsewhere = folder_.path() / "elsewhere";
  // Becomes false only when the chown case fails to change the owner, which makes the loop skip
  // that case.
  bool foreign = true;
  // One way of disturbing a good store: tamper changes the disk, repaired selects the expected
  // outcome, readLog is text the log must contain, and after checks what is left on disk.
  struct Case {
    const char* what;
    std::function<void()> tamper;
    bool repaired;
    const char* readLog;
    std::function<void()> after;
  } cases[] = {
      {"file 0644", [&] { ::chmod(file.c_str(), 0644); }, true, "had mode 0644, restored to 0600",
       [&] { EXPECT_EQ(ModeOf(file), 0600u); }},
      {"file 0000", [&] { ::chmod(file.c_str(), 0); }, true, "had mode 0000, restored to 0600",
       [&] { EXPECT_EQ(ModeOf(file), 0600u); }},
      {"folder 0755", [&] { ::chmod(folder.c_str(), 0755); }, true,
       "had mode 0755, restored to 0700", [&] { EXPECT_EQ(ModeOf(folder), 0700u); }},
      {"folder 0777 and file 0666",
       [&] {
         ::chmod(file.c_str(), 0666);
         ::chmod(folder.c_str(), 0777);
       },
       true, "had mode 0777, restored to 0700",
       [&] {
         EXPECT_EQ(ModeOf(folder), 0700u);
         // The expected log text names only the folder's repair, so the file's is checked here.
         EXPECT_EQ(ModeOf(file), 0600u);
       }},
      {"linked folder",
       [&] {
         std::filesystem::rename(folder, elsewhere);
         std::filesystem::create_directory_symlink(elsewhere, folder);
       },
       false, "is a symbolic link", [&] { EXPECT_TRUE(std::filesystem::is_symlink(folder)); }},
      {"linked file",
       [&] {
         std::filesystem::rename(file, elsewhere);
         std::filesystem::create_symlink(elsewhere, file);
       },
       false, "unreadable",
       [&] {
         EXPECT_TRUE(std::filesystem::is_symlink(file));
         EXPECT_EQ(ModeOf(elsewhere.string()), 0600u) << "the link's target untouched";
       }},
      {"linked loose file",
       [&] {
         std::filesystem::rename(file, elsewhere);
         ::chmod(elsewhere.c_str(), 0644);
         std::filesystem::create_symlink(elsewhere, file);
       },
       false, "unreadable",
       [&] { EXPECT_EQ(ModeOf(elsewhere.string()), 0644u) << "no mode set through a link"; }},
      // Only root can give a file away; elsewhere the case is skipped.
      {"file of another user", [&] { foreign = ::chown(file.c_str(), 4242, -1) == 0; }, false,
       "is not this user's own", [&] { EXPECT_EQ(ModeOf(file), 0600u); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removing a linked folder deletes the link and not its target, so elsewhere has to be cleared
    // separately.
    std::filesystem::remove_all(folder);
    std::filesystem::remove_all(elsewhere);
    CredentialStore::Reload();
    ASSERT_TRUE(CredentialStore::Set("Local_password", kSecret));
    foreign = true;
    c.tamper();
    if (!foreign) continue;
    // Comes after the tampering, so the next call meets the changed store; clearing the log then
    // ties any match to this case.
    CredentialStore::Reload();
    Log::Clear();
    if (c.repaired) {
      EXPECT_EQ(CredentialStore::Get("Local_password"), std::optional<std::string>(kSecret));
      EXPECT_TRUE(CredentialStore::Set("Local_password", "new"));
      CredentialStore::Reload();
      EXPECT_EQ(CredentialStore::Get("Local_password"), std::optional<std::string>("new"));
    } else {
      EXPECT_FALSE(CredentialStore::Has("Local_password")) << "refused on read";
      EXPECT_FALSE(CredentialStore::Set("Local_password", "new")) << "refused on write";
      // The refused Set must not leave its value in memory either.
      EXPECT_FALSE(CredentialStore::Has("Local_password"));
    }
    EXPECT_TRUE(AnyLogLineHas(c.readLog));
    // Runs after both a read and a write were tried, so it shows that neither altered a refused
    // store.
    c.after();
    EXPECT_FALSE(AnyLogLineHas(kSecret));
  }
  // Back to a private store: read and written again.
  std::filesystem::remove_all(folder);
  std::filesystem::remove_all(elsewhere);
  CredentialStore::Reload();
  // A refusal must not stick: after a reload the store works again in the same process.
  ASSERT_TRUE(CredentialStore::Set("Local_password", kSecret));
  CredentialStore::Reload();
  EXPECT_EQ(CredentialStore::Get("Local_password"), std::optional<std::string>(kSecret));
}

TEST_F(CredentialStoreTest, AFifoInPlaceOfTheFileIsReadWithoutBlocking) {
  ASSERT_TRUE(CredentialStore::Set("Local_password", kSecret));
  // mkfifo fails if the path already exists, so the regular file has to go first.
  std::filesystem::remove(CredentialStore::FilePath());
  ASSERT_EQ(::mkfifo(CredentialStore::FilePath().c_str(), 0600), 0);
  CredentialStore::Reload();
  // Started before the lookup, since a blocking open for reading would wait for a writer. The
  // watchdog steps in after 300 sleeps of 10 ms, and Stop then returns false.
  test::FifoWatchdog watchdog(CredentialStore::FilePath());
  EXPECT_FALSE(CredentialStore::Has("Local_password"));
  EXPECT_TRUE(watchdog.Stop()) << "the read waited for a writer";
  EXPECT_FALSE(CredentialStore::Set("Local_password", "new"));
  EXPECT_TRUE(AnyLogLineHas("is not a regular file"));
}

TEST_F(CredentialStoreTest, ACorruptFileIsKeptAsidePrivately) {
  ASSERT_TRUE(CredentialStore::Set("Local_password", "x"));
  // The JSON breaks off inside a string, so it cannot parse although the secret's bytes are in it.
  const std::string bytes = std::string("{\"format\":1,\"secrets\":{\"a\":\"") + kSecret;
  WriteText(CredentialStore::FilePath(), bytes);
  CredentialStore::Reload();
  EXPECT_FALSE(CredentialStore::Has("a"));
  const std::string aside = CredentialStore::FilePath() + ".corrupt";
  EXPECT_EQ(ReadText(aside), bytes);
  // SetUp zeroed the umask, so a copy made through an ordinary file stream would show 0666 here.
  EXPECT_EQ(ModeOf(aside), 0600u);
  ASSERT_TRUE(CredentialStore::Set("Local_password", "y"));
  // The later save writes a new store file and must leave the kept copy alone.
  EXPECT_EQ(ReadText(aside), bytes);
}

TEST_F(CredentialStoreTest, SetHasDeleteSurviveAReload) {
  EXPECT_FALSE(CredentialStore::Has("Local_password"));
  // A missing key gives nullopt, which stays distinct from a stored empty string.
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
  // Clearing after Reload still catches the error, because the file is read by the next lookup and
  // not by Reload itself.
  Log::Clear();
  EXPECT_FALSE(CredentialStore::Has("Local_password"));
  EXPECT_FALSE(CredentialStore::Has("a"));
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "credential store"));
  EXPECT_FALSE(AnyLogLineHas(kSecret));
}

TEST_F(CredentialStoreTest, FailedSaveKeepsNothingAndLogsNoSecret) {
  // A regular file under the folder's name makes creating the folder fail, even for root, whom
  // permission bits would not stop.
  WriteText(CredentialStore::FolderPath(), "a file where the folder belongs");
  EXPECT_FALSE(CredentialStore::Set("Local_password", kSecret));
  // A value that never reached the disk must not be reported as stored.
  EXPECT_FALSE(CredentialStore::Has("Local_password"));
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "cannot save the credential store"));
  EXPECT_FALSE(AnyLogLineHas(kSecret));
}

}  // namespace
}  // namespace eng
