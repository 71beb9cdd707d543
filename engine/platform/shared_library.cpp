/*
 * Wraps dlopen and dlsym, turning their failures into error texts.
 */
#include "engine/platform/shared_library.h"

#include <dlfcn.h>

namespace eng {

bool SharedLibrary::Open(const char* file, std::string& error) {
  // Stored before loading, so Address can name the file even after a failed open.
  file_ = file;
  // RTLD_NOW makes unresolved functions fail here, not at their first call.
  handle_ = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (handle_) return true;
  const char* why = ::dlerror();
  error = std::string("cannot load ") + file + ": " + (why ? why : "not found");
  return false;
}

void* SharedLibrary::Address(const char* name, std::string& error) const {
  if (!handle_) {
    error = file_ + " is not loaded";
    return nullptr;
  }
  ::dlerror();
  void* address = ::dlsym(handle_, name);
  if (!address) error = file_ + " has no function " + name;
  return address;
}

}  // namespace eng
