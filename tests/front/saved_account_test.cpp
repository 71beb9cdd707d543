// The saved account: both entries or none, and never an account paired with
// another account's password.
#include "front/saved_account.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/credentials.h"
#include "engine/platform/paths.h"
#include "engine/platform/prefs.h"
#include "shell/floating_tip.h"
#include "tests/support/temp_folder.h"

namespace aero::test {
namespace {

class SavedAccountTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(data_.path().empty());
    eng::Paths::SetDataFolder(data_.str());
    eng::Prefs::Reload();
    eng::CredentialStore::Reload();
  }
  void TearDown() override {
    eng::Paths::SetDataFolder("");
    eng::Prefs::Reload();
    eng::CredentialStore::Reload();
  }
  eng::test::TempFolder data_;
};

TEST_F(SavedAccountTest, ReplacesThePairAndKeepsThePasswordOutOfThePreferences) {
  EXPECT_FALSE(SavedAccount::Load());
  ASSERT_TRUE(SavedAccount::Save("pilot7", "pw-7"));
  ASSERT_TRUE(SavedAccount::Save("pilot8", "pw-8"));
  const std::optional<SavedAccount> saved = SavedAccount::Load();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->account, "pilot8");
  EXPECT_EQ(saved->password, "pw-8");
  EXPECT_FALSE(eng::Prefs::Has(SavedAccount::kPasswordKey));
}

TEST_F(SavedAccountTest, APasswordThatCannotBeStoredDropsTheAccountToo) {
  ASSERT_TRUE(SavedAccount::Save("pilot7", "pw-7"));
  // The credential folder's place taken by a file: the store cannot write.
  const std::filesystem::path folder = eng::CredentialStore::FolderPath();
  std::filesystem::remove_all(folder);
  eng::test::WriteText(folder, "not a folder");

  EXPECT_FALSE(SavedAccount::Save("pilot8", "pw-8"));
  EXPECT_FALSE(eng::Prefs::Has(SavedAccount::kAccountKey))
      << "pilot8 must not be paired with pilot7's password";
  EXPECT_FALSE(SavedAccount::Load());
}

// A store that stays refused (here a linked folder) is told to the player
// once, however often the login saves, and again after it worked once more.
TEST_F(SavedAccountTest, AStoreThatStaysRefusedTellsThePlayerOnce) {
  std::vector<std::string> tips;
  SetFloatingTipHandler([&tips](const std::string& text) { tips.push_back(text); });
  ASSERT_TRUE(SavedAccount::Save("pilot7", "pw-7"));
  const std::filesystem::path folder = eng::CredentialStore::FolderPath();
  std::filesystem::remove_all(folder);
  eng::CredentialStore::Reload();
  std::filesystem::create_directory(data_.path() / "elsewhere");
  std::filesystem::create_directory_symlink(data_.path() / "elsewhere", folder);
  for (int login = 0; login < 3; ++login) EXPECT_FALSE(SavedAccount::Save("pilot7", "pw-7"));
  SetFloatingTipHandler(nullptr);
  EXPECT_EQ(tips, std::vector<std::string>{SavedAccount::kCannotRememberTip});
}

}  // namespace
}  // namespace aero::test
