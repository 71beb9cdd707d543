/*
 * Runs the update as one coroutine: check the address, make the folder, poll the download while
 * showing progress, then save the package and, on Android, pass its path to the installer. Each
 * failure shows the same error tip and ends the routine, so the hand-over is reached only after a
 * successful write. The file name is derived from the address and limited to a fixed set of
 * characters, which keeps path separators out of it.
 */
#include "front/update_download.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/core/log.h"
#include "engine/platform/android_bridge.h"
#include "engine/platform/app.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/http.h"
#include "engine/platform/paths.h"
#include "engine/ui/ui_text.h"
#include "front/private_folder.h"

namespace aero {
namespace {

void SetText(const eng::Ref<eng::UiText>& text, const std::string& value) {
  if (eng::UiText* widget = text.get()) widget->SetText(value);
}

bool IsHttps(std::string_view url) {
  constexpr std::string_view kScheme = "https://";
  // The bare scheme is refused, so at least one character must follow it.
  if (url.size() <= kScheme.size()) return false;
  for (size_t i = 0; i < kScheme.size(); ++i) {
    char c = url[i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != kScheme[i]) return false;
  }
  return true;
}

bool SafeNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == '-';
}

// Whether a package of `bytes` fits in the free space of `folder`.
bool RoomFor(const std::string& folder, int64_t bytes) {
  std::error_code ec;
  const std::filesystem::space_info space = std::filesystem::space(folder, ec);
  if (ec) return true;  // unknown: the write reports a full disk
  // The caller passes only positive lengths, so the cast to unsigned keeps the value.
  if (static_cast<uint64_t>(bytes) <= space.available) return true;
  eng::Log::Error("update: the package needs " + std::to_string(bytes) + " bytes, " +
                  std::to_string(space.available) + " are free in " + folder);
  return false;
}

}  // namespace

std::string UpdateDownload::ProgressText(float fraction) {
  char percent[32];
  std::snprintf(percent, sizeof percent, "%.2f%%", double(fraction) * 100.0);
  return std::string(kProgressPrefix) + percent;
}

std::string UpdateDownload::FileName(const std::string& url) {
  std::string_view rest(url);
  // The path starts after "scheme://authority"; an address without a scheme
  // is taken as a path.
  if (const size_t scheme = rest.find("://"); scheme != std::string_view::npos) {
    rest.remove_prefix(scheme + 3);
    const size_t slash = rest.find('/');
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
  }
  // Query and fragment go first, so a slash inside them is not taken for a path separator:
  // "/a/app-1.apk?from=/b" gives "app-1.apk".
  rest = rest.substr(0, rest.find_first_of("?#"));
  const size_t last = rest.rfind('/');
  const std::string_view name = last == std::string_view::npos ? rest : rest.substr(last + 1);
  // A path ending in a slash, or an address with no path, leaves an empty name.
  if (name.empty() || name == "." || name == "..") return kFallbackName;
  for (char c : name) {
    if (!SafeNameChar(c)) return kFallbackName;
  }
  return std::string(name);
}

std::string UpdateDownload::Folder() {
  return eng::Paths::DataFolder() + "/" + kFolderName;
}

bool UpdateDownload::UsableAddress(const std::string& url) {
  if (!IsHttps(url)) return false;
  const std::string_view rest = std::string_view(url).substr(std::string_view("https://").size());
  const size_t hostEnd = rest.find_first_of("/?#");
  // A delimiter at position 0 means an empty host; npos differs from 0, so a host with nothing
  // after it passes. Spaces, tabs and line breaks are refused anywhere after the scheme.
  return hostEnd != 0 && rest.find_first_of(" \t\r\n") == std::string_view::npos;
}

// The url is taken by value so that it lives in the coroutine's frame across the waits; a
// reference could dangle after the first co_await.
eng::Routine UpdateDownload::Run(std::string url, eng::Ref<eng::UiText> tipText,
                                 eng::Ref<eng::UiText> progressText) {
  co_await eng::NextFrame{};
  SetText(tipText, kDownloadingTip);
  if (!IsHttps(url)) {
    eng::Log::Error("update: not an https address, not fetched: " + url);
    SetText(tipText, kErrorTip);
    co_return;
  }
  const std::string folder = PrivateFolder::Make(kFolderName, "update");
  if (folder.empty()) {
    SetText(tipText, kErrorTip);
    co_return;
  }
  eng::HttpLimits limits;
  limits.maxBodyBytes = kMaxPackageBytes;
  // Zero sets no limit on the whole transfer; the stall limit is what ends a dead one.
  limits.total = std::chrono::milliseconds(0);
  limits.stall = std::chrono::seconds(kStallSeconds);
  // Released with the routine, also when the start screen closes meanwhile.
  std::unique_ptr<eng::HttpRequest> request = eng::Http::Get(url, limits);
  bool roomChecked = false;
  while (!request->IsDone()) {
    const int64_t declared = request->DeclaredLength();
    // The length may be unknown during the first polls, so the test repeats until it is positive,
    // and then the disk is checked once.
    if (!roomChecked && declared > 0) {
      roomChecked = true;
      if (!RoomFor(folder, declared)) {
        SetText(tipText, kErrorTip);
        co_return;
      }
    }
    SetText(progressText, ProgressText(request->Progress()));
    co_await eng::WaitSeconds{kProgressInterval};
  }
  if (request->HasNetworkError() || request->HasStatusError()) {
    eng::Log::Error("update: download failed (status " + std::to_string(request->Status()) +
                    "): " + request->Error());
    SetText(tipText, kErrorTip);
    co_return;
  }
  SetText(progressText, kInstallingText);
  const std::string name = FileName(url);
  eng::Log::Info(std::string(kNameLog) + name);
  const std::string path = folder + "/" + name;
  // This refers into the request, which must stay alive until the write is done.
  const std::vector<std::uint8_t>& body = request->Body();
  std::string error;
  if (!eng::AtomicFile::Write(
          path, std::string_view(reinterpret_cast<const char*>(body.data()), body.size()), 0600,
          &error)) {
    eng::Log::Error("update: cannot save the package " + path + ": " + error);
    SetText(tipText, kErrorTip);
    co_return;
  }
  if (eng::App::IsAndroid()) eng::AndroidBridge::CallActivity(kInstallMethod, path);
  SetText(tipText, kDoneTip);
}

}  // namespace aero
