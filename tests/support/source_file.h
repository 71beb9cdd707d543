#pragma once
// A test's own source file as an absolute path, from its __FILE__. A build
// whose compiler cache rewrites source paths relative to the build folder
// gives a relative __FILE__ ("../tests/..."); without its leading ".." parts
// it is taken below AEROLARK_SOURCE_DIR (set for every test run by ctest),
// else below the working folder.
#include <cstdlib>
#include <filesystem>

namespace aero::test {

inline std::filesystem::path SourceFile(const char* file) {
  const std::filesystem::path path(file);
  if (path.is_absolute()) return path;
  if (const char* source = std::getenv("AEROLARK_SOURCE_DIR")) {
    std::filesystem::path inside;
    bool leading = true;
    for (const std::filesystem::path& part : path) {
      if (leading && (part == ".." || part == ".")) continue;
      leading = false;
      inside /= part;
    }
    const std::filesystem::path found = std::filesystem::path(source) / inside;
    if (std::filesystem::exists(found)) return found;
  }
  return std::filesystem::weakly_canonical(std::filesystem::absolute(path));
}

}  // namespace aero::test
