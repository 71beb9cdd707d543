#include "front/saved_account.h"

#include "engine/core/log.h"
#include "engine/platform/credentials.h"
#include "engine/platform/prefs.h"
#include "shell/floating_tip.h"

namespace aero {
namespace {

bool toldCannotRemember = false;

}  // namespace

std::optional<SavedAccount> SavedAccount::Load() {
  if (!eng::Prefs::Has(kAccountKey)) return std::nullopt;
  std::optional<std::string> password = eng::CredentialStore::Get(kPasswordKey);
  if (!password) return std::nullopt;
  return SavedAccount{eng::Prefs::ReadString(kAccountKey), std::move(*password)};
}

bool SavedAccount::Save(const std::string& account, const std::string& password) {
  if (!eng::CredentialStore::Set(kPasswordKey, password)) {
    eng::Prefs::Remove(kAccountKey);
    eng::Log::Error("saved account dropped: the password of \"" + account +
                    "\" could not be stored");
    // The store stays refused (a link, another user's file): told once, not
    // at every login, until a save works again.
    if (!toldCannotRemember) {
      toldCannotRemember = true;
      ShowFloatingTip(kCannotRememberTip);
    }
    return false;
  }
  toldCannotRemember = false;
  eng::Prefs::WriteString(kAccountKey, account);
  return true;
}

}  // namespace aero
