#pragma once
// The one guard for calls into code the caller does not trust to stay quiet:
// behaviour hooks, frame-loop hooks, message handlers, listeners, platform and
// worker callbacks, tween steps. An exception escaping the call is logged and
// goes no further, so one failing piece never stops the frame or the loop that
// made the call. Catching an error that is really handled (a parse, a bad
// file) stays where it is handled; this is only for "log it and go on".
#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/log.h"

namespace eng {

namespace detail {

// The one catch set: runs fn and hands the message of an exception escaping
// it to report(std::string_view). True when fn returned normally.
template <class Fn, class Report>
bool Guard(Fn&& fn, Report&& report) {
  try {
    std::forward<Fn>(fn)();
    return true;
  } catch (const std::exception& e) {
    report(std::string_view(e.what()));
  } catch (...) {
    report(std::string_view("unknown exception"));
  }
  return false;
}

}  // namespace detail

// Runs fn. An exception escaping it is logged at `level` as `prefix` followed
// by its message ("unknown exception" for one that is not a std::exception).
// True when fn returned normally.
template <class Fn>
bool GuardedCall(std::string_view prefix, Fn&& fn, LogLevel level = LogLevel::Error) {
  return detail::Guard(std::forward<Fn>(fn), [&](std::string_view message) {
    Log::Write(level, std::string(prefix).append(message));
  });
}

namespace detail {

// A behaviour or widget hook, logged as "<type>.<hook>: <message>". The type
// name is measured only when there is something to log: this runs for every
// behaviour several times a frame.
template <class Fn>
bool CallHook(const char* typeName, std::string_view hook, Fn&& fn) {
  return Guard(std::forward<Fn>(fn), [&](std::string_view message) {
    Log::Error(std::string(typeName).append(".").append(hook).append(": ").append(message));
  });
}
template <class Fn>
bool CallHook(std::string_view typeName, std::string_view hook, Fn&& fn) {
  return Guard(std::forward<Fn>(fn), [&](std::string_view message) {
    Log::Error(std::string(typeName).append(".").append(hook).append(": ").append(message));
  });
}

}  // namespace detail
}  // namespace eng
