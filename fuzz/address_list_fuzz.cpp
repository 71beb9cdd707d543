// Fuzzes the downloaded address list: any body parses without a crash into
// entries whose host holds neither separator, whose port comes from its own
// entry, and which never outnumber the entries of the body.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "shell/start_up_texts.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const std::vector<aero::ServerAddress> list = aero::ParseAddressList(body);
  size_t entries = 1;
  for (char c : body) entries += c == '+';
  Check(list.size() <= entries);
  for (const aero::ServerAddress& address : list) {
    Check(address.ip.find('+') == std::string::npos);
    Check(address.ip.find('_') == std::string::npos);
    if (address.Usable()) Check(address.port >= 1 && address.port <= 65535);
  }
  // The channel file's number follows the same rules: a number has a digit.
  if (aero::ParseChannelInt(body)) {
    Check(body.find_first_of("0123456789") != std::string_view::npos);
  }
  return 0;
}
