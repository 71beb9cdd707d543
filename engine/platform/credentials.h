#pragma once
// The protected credential store: named secrets (the saved password) kept
// apart from the preference store, in a file only this user can read
// (mode 0600) inside a folder only this user can enter (mode 0700) under the
// data folder. Writes are atomic. Values never reach the log.
//
// This user's own folder and file with another mode (a copy or a backup
// left them open) are given 0700 and 0600 back, logged once, and used. A
// folder or file that is a symbolic link or is not this user's own is
// refused alike on read (the store reads as empty, logged once) and on write
// (nothing is saved, logged once): its contents are left as they are.
#include <optional>
#include <string>

namespace eng {

class CredentialStore {
 public:
  static std::optional<std::string> Get(const std::string& name);
  static bool Has(const std::string& name);
  // Returns false (and logs, without the value) when the secret could not be saved.
  static bool Set(const std::string& name, const std::string& value);
  static bool Delete(const std::string& name);

  // Forgets the loaded secrets; the next access reads the file again.
  static void Reload();
  // <data folder>/credentials and the file inside it.
  static std::string FolderPath();
  static std::string FilePath();
};

}  // namespace eng
