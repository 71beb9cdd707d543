#pragma once
// Debug output hook of the screenshot code; it writes nothing.
#include <string_view>

namespace aero {

struct DebugUtil {
  DebugUtil() = delete;
  static void Log(std::string_view /*text*/) {}
};

}  // namespace aero
