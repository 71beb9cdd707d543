/*
 * Captures the screen as JPEG bytes, then settles the time, folder and file name, and writes the
 * bytes in one step. A stage that fails ends the save with an empty path, so a non-empty result
 * means the picture was written.
 */
#include "front/screenshot.h"

#include <cstdio>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"
#include "engine/render/screen_capture.h"
#include "front/private_folder.h"

namespace aero {

std::string Screenshot::FileName(const std::tm& local) {
  char stamp[32];
  // tm_year counts from 1900 and tm_mon from 0, so January's 0 prints as 01; zero padding keeps
  // the names in time order.
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return std::string(kPrefix) + "_" + stamp + ".jpg";
}

std::string Screenshot::Folder() {
  return PrivateFolder::Make(kFolderName, "screenshot");
}

std::string Screenshot::SaveScreenJpeg() {
  const std::vector<std::uint8_t> jpeg = eng::ScreenCapture::EncodeScreenJpeg();
  if (jpeg.empty()) {
    eng::Log::Error("screenshot: the screen could not be encoded");
    return {};
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const std::string folder = Folder();
  // With an empty folder the path would begin at the file system root.
  if (folder.empty()) return {};
  const std::string path = folder + "/" + FileName(local);
  std::string error;
  const std::string_view bytes(reinterpret_cast<const char*>(jpeg.data()), jpeg.size());
  if (!eng::AtomicFile::Write(path, bytes, 0600, &error)) {
    eng::Log::Error("screenshot: cannot write " + path + ": " + error);
    return {};
  }
  eng::Log::Info(std::string(kSavedLog) + path);
  return path;
}

}  // namespace aero
