#pragma once
// Where the app keeps its files: the persistent data folder (preferences,
// credentials, screenshots, downloads) and the read-only asset folder.
#include <string>

namespace eng {

class Paths {
 public:
  // The persistent data folder, created on demand. Unless set, it is
  // $XDG_DATA_HOME/aerolark, else $HOME/.local/share/aerolark, else
  // ./aerolark-data. Returned without a trailing slash.
  static std::string DataFolder();
  // Overrides the data folder (tests, command line); empty goes back to the default.
  static void SetDataFolder(const std::string& path);

  // The read-only asset folder as an absolute path without a trailing slash.
  // Unless set, "assets" in the working directory.
  static std::string AssetFolder();
  static void SetAssetFolder(const std::string& path);
};

}  // namespace eng
