#pragma once
// The client update: the download of the new installation package that the
// version check names, with a progress text on the start screen, the saving
// of the package in the app's data folder and its hand-over to the Android
// side's package installer ("InstallApk", which verifies it). Only https
// addresses are fetched (redirects stay on https, certificates are checked).
// The package is written to a temporary file and renamed once complete, so a
// failed write leaves no partial package; its name is the last segment of the
// address's path when that is a plain file name, else a fixed name. Packages
// go to a folder of their own inside the data folder ("update"), so no name
// can reach the app's own stores. A package may be large and slow: it is
// bounded by kMaxPackageBytes and by its declared length against the free
// space, and given up only when nothing arrives for kStallSeconds.
#include <cstddef>
#include <string>

#include "engine/core/object.h"
#include "engine/routine/routine.h"

namespace eng {
class UiText;
}  // namespace eng

namespace aero {

class UpdateDownload {
 public:
  static constexpr const char* kDownloadingTip = "正在下载更新最新版本,请耐心等待...";
  static constexpr const char* kDoneTip = "更新包下载完成";
  static constexpr const char* kErrorTip = "更新包下载出错,请前往对应平台更新";
  static constexpr const char* kProgressPrefix = "正在更新游戏,更新进度 ";
  static constexpr const char* kInstallingText = "正在安装游戏...";
  static constexpr const char* kNameLog = "安装包名称：";
  static constexpr const char* kInstallMethod = "InstallApk";
  // The name used when the address gives no safe file name.
  static constexpr const char* kFallbackName = "update.apk";
  // The package folder, under the data folder.
  static constexpr const char* kFolderName = "update";
  static constexpr std::size_t kMaxPackageBytes = std::size_t{512} << 20;
  static constexpr int kStallSeconds = 60;
  // Seconds between two progress texts.
  static constexpr float kProgressInterval = 0.5f;

  // kProgressPrefix + the fraction (0..1) as a percentage with two decimals:
  // 0.5 -> "正在更新游戏,更新进度 50.00%".
  static std::string ProgressText(float fraction);
  // The file name for a package at `url`: the last segment of the address's
  // path (query and fragment dropped) when it is made of [A-Za-z0-9._-] only
  // and is neither "." nor ".."; kFallbackName otherwise.
  static std::string FileName(const std::string& url);
  // Whether the version check's address can be fetched: https with a host.
  static bool UsableAddress(const std::string& url);
  // The package folder: the data folder + "/" + kFolderName.
  static std::string Folder();

  // The whole download, as a routine of the start screen (it ends with the
  // screen): `tipText` and `progressText` show how it goes.
  static eng::Routine Run(std::string url, eng::Ref<eng::UiText> tipText,
                          eng::Ref<eng::UiText> progressText);
};

}  // namespace aero
