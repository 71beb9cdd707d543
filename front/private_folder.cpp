#include "front/private_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "engine/core/log.h"
#include "engine/platform/paths.h"

namespace aero {

std::string PrivateFolder::Make(const std::string& name, const char* who) {
  const std::string folder = eng::Paths::DataFolder() + "/" + name;
  // Made with 0700 at once (the umask can only take bits away), so it is
  // never open to others, not even for a moment.
  if (::mkdir(folder.c_str(), 0700) == 0) return folder;
  if (errno != EEXIST) {
    eng::Log::Error(std::string(who) + ": cannot make " + folder + ": " + std::strerror(errno));
    return {};
  }
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    eng::Log::Error(std::string(who) + ": " + folder + " is not a folder of the app's own");
    return {};
  }
  return folder;
}

}  // namespace aero
