#include "front/update_download.h"

#include <cstdio>
#include <memory>
#include <string_view>

#include "engine/core/log.h"
#include "engine/platform/android_bridge.h"
#include "engine/platform/app.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/http.h"
#include "engine/platform/paths.h"
#include "engine/ui/ui_text.h"

namespace aero {
namespace {

void SetText(const eng::Ref<eng::UiText>& text, const std::string& value) {
  if (eng::UiText* widget = text.get()) widget->SetText(value);
}

bool IsHttps(std::string_view url) {
  constexpr std::string_view kScheme = "https://";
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
  rest = rest.substr(0, rest.find_first_of("?#"));
  const size_t last = rest.rfind('/');
  const std::string_view name = last == std::string_view::npos ? rest : rest.substr(last + 1);
  if (name.empty() || name == "." || name == "..") return kFallbackName;
  for (char c : name) {
    if (!SafeNameChar(c)) return kFallbackName;
  }
  return std::string(name);
}

eng::Routine UpdateDownload::Run(std::string url, eng::Ref<eng::UiText> tipText,
                                 eng::Ref<eng::UiText> progressText) {
  co_await eng::NextFrame{};
  SetText(tipText, kDownloadingTip);
  if (!IsHttps(url)) {
    eng::Log::Error("update: not an https address, not fetched: " + url);
    SetText(tipText, kErrorTip);
    co_return;
  }
  // Released with the routine, also when the start screen closes meanwhile.
  std::unique_ptr<eng::HttpRequest> request = eng::Http::Get(url);
  while (!request->IsDone()) {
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
  const std::string path = eng::Paths::DataFolder() + "/" + name;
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
