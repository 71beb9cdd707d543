#pragma once
// Routines: C++20 coroutines that wait and resume on the main thread.
//
//   eng::Routine Blink(Image& image) {
//     for (;;) {
//       co_await eng::WaitSeconds{0.5};
//       ...
//     }
//   }
//
// Waits (all resume at the earliest in the frame after the wait began):
//   co_await NextFrame{}          the next frame's routine step
//   co_await EndOfFrame{}         the end-of-frame step (this frame if begun before it)
//   co_await WaitSeconds{s}       the first frame whose time reaches start + s (due
//                                 once, compared with kDueTolerance, so rounding in
//                                 the accumulated time never adds a frame)
//   co_await WaitCondition{pred}      the first frame where pred() holds
//   co_await WaitFrameTime{}      the next frame (a wait as long as the frame time)
//   co_await OtherRoutine(...)    until the nested routine ends (started at once;
//                                 resumed in the step where it ends)
//   co_await request              until an AsyncRequest reports done
// A Routine is started by Behaviour::StartRoutine, which hands it to the
// scheduler; a Routine never started destroys its frame unrun.
//
// A started routine is in one RoutineState at a time: Waiting at a wait,
// Running while resumed, Stopping when stopped while resumed (it ends at its
// next wait), then Done (ran to its end, or an exception escaped it) or
// Stopped (stopped, or its owner was destroyed or deactivated). An ended
// routine's frame is destroyed at once, so RAII releases what it holds.
// Stopping a routine stops the nested routine it waits on first, and so on
// down the chain. Control calls on an ended routine do nothing.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "engine/core/async_request.h"
#include "engine/core/time.h"

namespace eng {

struct NextFrame {};
struct EndOfFrame {};
struct WaitSeconds {
  WaitSeconds(double s) : seconds(s) {}  // NOLINT: implicit by design
  WaitSeconds(int s) : seconds(s) {}     // NOLINT
  // A float wait counts as the decimal it stands for (0.1f as 0.1, not as
  // 0.1000000015), so a float interval that a whole number of frames covers
  // ends on that frame.
  WaitSeconds(float s);  // NOLINT
  double seconds = 0;
};
struct WaitCondition {
  std::function<bool()> condition;
};
struct WaitFrameTime {};

// Identifies a started routine; 0 is none.
struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

enum class RoutineState { Waiting, Running, Stopping, Done, Stopped };

enum class WaitKind { None, NextFrame, EndOfFrame, Seconds, Until, Nested, Async };

class Routine;

namespace detail {

struct WaitState {
  WaitKind kind = WaitKind::None;
  long long frame = 0;  // frame in which the wait began
  double start = 0;     // engine time at which the wait began
  double due = 0;       // seconds waits: start + seconds, fixed when the wait begins
  std::function<bool()> condition;
  std::uint64_t nested = 0;
  const AsyncRequest* operation = nullptr;
};

// Starts a nested routine under the routine currently being run; returns its
// id, or 0 when it already finished.
std::uint64_t StartNested(Routine&& routine);
void BeginWait(WaitState& wait, WaitKind kind);

}  // namespace detail

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  template <WaitKind Kind>
  struct Awaiter {
    detail::WaitState* wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    void await_resume() const noexcept {}
  };

  struct NestedAwaiter {
    Routine* child;
    promise_type* parent;
    bool await_ready();
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    void await_resume() const noexcept {}
  };

  struct promise_type {
    detail::WaitState wait;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    Awaiter<WaitKind::NextFrame> await_transform(NextFrame) {
      detail::BeginWait(wait, WaitKind::NextFrame);
      return {&wait};
    }
    Awaiter<WaitKind::EndOfFrame> await_transform(EndOfFrame) {
      detail::BeginWait(wait, WaitKind::EndOfFrame);
      return {&wait};
    }
    Awaiter<WaitKind::Seconds> await_transform(WaitSeconds w) {
      detail::BeginWait(wait, WaitKind::Seconds);
      wait.due = wait.start + w.seconds;
      return {&wait};
    }
    Awaiter<WaitKind::NextFrame> await_transform(WaitFrameTime) {
      detail::BeginWait(wait, WaitKind::NextFrame);
      return {&wait};
    }
    Awaiter<WaitKind::Until> await_transform(WaitCondition w) {
      detail::BeginWait(wait, WaitKind::Until);
      wait.condition = std::move(w.condition);
      return {&wait};
    }
    Awaiter<WaitKind::Async> await_transform(const AsyncRequest& operation) {
      detail::BeginWait(wait, WaitKind::Async);
      wait.operation = &operation;
      return {&wait};
    }
    NestedAwaiter await_transform(Routine&& child) { return {&child, this}; }
    NestedAwaiter await_transform(Routine& child) { return {&child, this}; }
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  explicit operator bool() const { return static_cast<bool>(handle_); }
  // Hands the frame to the scheduler.
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle handle) : handle_(handle) {}
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

}  // namespace eng
