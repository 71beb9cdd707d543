#include "shell/client_settings.h"

#include "engine/core/log.h"

#ifndef AEROLARK_ADDRESS_LIST_URL
#define AEROLARK_ADDRESS_LIST_URL "https://127.0.0.1/LarkAddress/AddressText.txt"
#endif

namespace aero {

const char* const ClientSettings::kDefaultAddressListUrl = AEROLARK_ADDRESS_LIST_URL;

bool IsAddressListUrl(std::string_view url) {
  constexpr std::string_view kScheme = "https://";
  if (url.substr(0, kScheme.size()) != kScheme) return false;
  std::string_view rest = url.substr(kScheme.size());
  // The host ends at the first "/", "?" or "#"; only a "/" starts a path.
  const size_t slash = rest.find_first_of("/?#");
  if (slash == 0 || slash == std::string_view::npos || rest[slash] != '/') return false;
  std::string_view path = rest.substr(slash);
  path = path.substr(0, path.find_first_of("?#"));  // a query or fragment is not the path
  return path.size() > ClientSettings::kAddressListPath.size() &&
         path.ends_with(ClientSettings::kAddressListPath) &&
         path[path.size() - ClientSettings::kAddressListPath.size() - 1] == '/';
}

bool ApplyShellArguments(std::span<const std::string_view> args, ClientSettings& settings) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] != "--address-list") continue;
    if (i + 1 >= args.size()) {
      eng::Log::Error("--address-list needs a URL");
      return false;
    }
    if (!IsAddressListUrl(args[i + 1])) {
      eng::Log::Error("--address-list: not an https location ending in " +
                      std::string(ClientSettings::kAddressListPath) + ": " +
                      std::string(args[i + 1]));
      return false;
    }
    settings.addressListUrl = std::string(args[i + 1]);
    return true;
  }
  return true;
}

}  // namespace aero
