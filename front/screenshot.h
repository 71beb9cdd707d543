#pragma once
// Pictures of the whole screen that the player keeps (new credentials shown
// in a message box). The picture shows an account and its password in clear,
// so it is written only to a private folder the app makes inside its data
// folder ("screenshots", 0700), as a file only the app's user can read (0600),
// on every platform.
#include <ctime>
#include <string>

namespace aero {

class Screenshot {
 public:
  static constexpr const char* kPrefix = "vln_aerolark";
  static constexpr const char* kSavedLog = "保存截图成功！";

  // "vln_aerolark_" + yyyyMMddHHmmss of `local` + ".jpg".
  static std::string FileName(const std::tm& local);
  static constexpr const char* kFolderName = "screenshots";
  // The folder pictures go to (private_folder.h); empty when it cannot be had.
  static std::string Folder();
  // Reads the last rendered frame, encodes it as JPEG and writes it under the
  // local time now, replacing a picture of the same name. The full path, or
  // empty on failure (logged).
  static std::string SaveScreenJpeg();
};

}  // namespace aero
