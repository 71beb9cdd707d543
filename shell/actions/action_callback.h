#pragma once
// A callback slot of a tween: any number of callables without arguments or
// result, run in the order they were added. Users add to an action's
// `beginCall`, `updateCall` or `endCall`.
#include <cstddef>
#include <deque>
#include <functional>
#include <utility>

namespace aero {

class ActionCallback {
 public:
  using Callable = std::function<void()>;

  // Appends a callable; an empty one is ignored.
  void Add(Callable callable) {
    if (callable) calls_.push_back(std::move(callable));
  }
  ActionCallback& operator+=(Callable callable) {
    Add(std::move(callable));
    return *this;
  }

  // Runs the callables in the order added. Callables added while it runs take
  // part from the next call on. An exception from a callable leaves this call
  // (the rest of the slot does not run) and goes to the caller.
  void DelayCall() const {
    const std::size_t count = calls_.size();
    for (std::size_t i = 0; i < count; ++i) calls_[i]();
  }

  bool empty() const { return calls_.empty(); }
  std::size_t size() const { return calls_.size(); }

 private:
  // A deque keeps the running callable in place when one adds to its own slot.
  std::deque<Callable> calls_;
};

}  // namespace aero
