#pragma once
// A list of callables that widgets fire (click, value changed, pointer events).
// Listeners are added at run time by game code, so a copy of a widget (a row
// cloned from a template) starts with an empty list: copying a Listeners
// yields an empty one. Each call runs guarded: an exception escaping one
// listener is logged and the others still run.
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/hook_call.h"

namespace eng {

template <class... Args>
class Listeners {
 public:
  using Fn = std::function<void(Args...)>;

  Listeners() = default;
  Listeners(const Listeners&) {}
  Listeners& operator=(const Listeners&) {
    fns_.clear();
    return *this;
  }

  void Add(Fn fn) {
    if (fn) fns_.push_back(std::move(fn));
  }
  void Clear() { fns_.clear(); }
  std::size_t size() const { return fns_.size(); }
  bool empty() const { return fns_.empty(); }

  // Calls every listener in the order added. A listener added or removed
  // during the call takes effect from the next call.
  void Notify(const char* owner, Args... args) const {
    const std::vector<Fn> snapshot = fns_;
    for (const Fn& fn : snapshot) {
      detail::CallHook(owner, "listener", [&] { fn(args...); });
    }
  }

 private:
  std::vector<Fn> fns_;
};

}  // namespace eng
