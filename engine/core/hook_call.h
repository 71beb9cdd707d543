#pragma once
// Runs one behaviour hook; an exception escaping it is logged at error level
// and goes no further, so one failing behaviour never stops the frame.
#include <exception>
#include <string>

#include "engine/core/log.h"

namespace eng::detail {

template <class Fn>
void CallHook(const char* typeName, const char* hook, Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    Log::Error(std::string(typeName) + "." + hook + ": " + e.what());
  } catch (...) {
    Log::Error(std::string(typeName) + "." + hook + ": unknown exception");
  }
}

}  // namespace eng::detail
