#pragma once
// The source tree, for tests that read its files (templates, data, helper
// scripts): the test runner names it in AEROLARK_SOURCE_DIR; otherwise it is
// found from this file's own path, which a compiler cache may have made
// relative to the build folder.
#include <cstdlib>
#include <filesystem>

namespace aero::test {

inline std::filesystem::path SourceTree() {
  if (const char* dir = std::getenv("AEROLARK_SOURCE_DIR"); dir && *dir) return dir;
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
}

}  // namespace aero::test
