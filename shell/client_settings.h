#pragma once
// The start-up inputs of the client shell that come from the deployment or the
// command line rather than from the scene.
#include <span>
#include <string>
#include <string_view>

namespace aero {

struct ClientSettings {
  // The default address-list location (build option AEROLARK_ADDRESS_LIST_URL).
  static const char* const kDefaultAddressListUrl;
  // Every address-list location ends in this path.
  static constexpr std::string_view kAddressListPath = "LarkAddress/AddressText.txt";

  // HTTPS location of the downloadable list of logic-server addresses.
  std::string addressListUrl = kDefaultAddressListUrl;
  // The scene root's test switch (`Root.IsTest`).
  bool isTest = false;
};

// True when `url` can serve as the address-list location: an https:// URL
// whose path (before any query or fragment) ends in kAddressListPath.
bool IsAddressListUrl(std::string_view url);

// Takes "--address-list URL" from the program's arguments (without the
// program name). Returns false and logs when the option lacks its value or the
// value is not an address-list location; `settings` is then left as it was.
// Other arguments are ignored.
bool ApplyShellArguments(std::span<const std::string_view> args, ClientSettings& settings);

}  // namespace aero
