#pragma once
// The account of the last successful login or registration, kept across runs:
// the account name in the preference store, the password only in the
// protected credential store. The start screen fills its login page from it
// and the lobby logs in again with it after a line change. Main thread only.
#include <optional>
#include <string>

namespace aero {

struct SavedAccount {
  // Preference-store key of the account name.
  static constexpr const char* kAccountKey = "Local_account";
  // Credential-store name of the password (never a preference key).
  static constexpr const char* kPasswordKey = "Local_password";
  static constexpr const char* kCannotRememberTip = "无法记住密码,下次登录需要重新输入";

  std::string account;
  std::string password;

  // The saved pair, only when both entries exist.
  static std::optional<SavedAccount> Load();
  // Replaces the saved pair. The password goes first: when it cannot be
  // stored, the account entry is removed as well, so that no account is ever
  // paired with the password of another. False (and logged, without the
  // password) when the pair could not be saved; the first such failure since
  // the last save that worked also tells the player with the floating tip
  // kCannotRememberTip.
  static bool Save(const std::string& account, const std::string& password);
};

}  // namespace aero
