#pragma once
// A system library opened while the program runs rather than when it starts,
// for the parts that not every run needs (the window, HTTP): the start-up
// then maps fewer libraries. Its functions are looked up by name into a
// table of the caller's. A library once opened stays loaded until the
// process ends (its threads and handlers may outlive any one user).
#include <string>

namespace eng {

class SharedLibrary {
 public:
  // Opens `file` (a versioned name such as "libcurl.so.4", found the way the
  // dynamic linker finds libraries). False with `error` set to the reason.
  bool Open(const char* file, std::string& error);
  bool open() const { return handle_ != nullptr; }

  // Sets `function` to the library's function `name`; false (and `error`
  // naming the function) when it has none.
  template <typename Function>
  bool Find(const char* name, Function*& function, std::string& error) const {
    function = reinterpret_cast<Function*>(Address(name, error));
    return function != nullptr;
  }

 private:
  void* Address(const char* name, std::string& error) const;
  std::string file_;
  void* handle_ = nullptr;
};

}  // namespace eng
