#pragma once
// The source tree's root, for tests that read the game's assets or start the
// test servers' scripts. CTest sets AEROLARK_SOURCE_DIR on every test; a test
// program run by hand without it falls back to this header's own path, which
// holds only when the compiler saw absolute paths.
#include <cstdlib>
#include <filesystem>

namespace eng::test {

inline std::filesystem::path SourceDir() {
  if (const char* dir = std::getenv("AEROLARK_SOURCE_DIR"); dir && *dir) return dir;
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
}

}  // namespace eng::test
