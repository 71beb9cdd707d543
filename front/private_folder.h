#pragma once
// A folder of the app's own inside its data folder (pictures, update
// packages): made here with only the app's user let in, or taken as it is
// when it already exists as a real folder. The mode of a folder the app did
// not make is never changed, and a link in its place is refused, so nothing
// outside the data folder is reached or opened up through it.
#include <string>

namespace aero {

class PrivateFolder {
 public:
  // The data folder + "/" + `name`, ready for files; empty on failure
  // (logged with `who` in front).
  static std::string Make(const std::string& name, const char* who);
};

}  // namespace aero
