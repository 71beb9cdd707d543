#pragma once
// The tween contract shared by every action: a delay, then a running time,
// with callbacks when it begins, after each running step (called by the
// runner, ActionMgr) and when it finishes.
//
// Step(dt), per frame:
//   - while elapsed <= delay: only count dt (the first step of a fresh action
//     always just counts);
//   - once elapsed > delay: Begin if not running; Finish once elapsed reached
//     delay + GetDuration(); otherwise count dt.
// So a fresh action begins at its second step (or the first step that starts
// past its delay) and finishes in a step that adds no time.
//
// States: fresh (not running, not done) -> running (Begin) -> done (Finish).
// Reset returns to fresh with elapsed 0, keeping delay, callbacks and values.
// Plain objects: the holder owns the action (a group its children, the runner
// what it runs). Main thread only.
#include "shell/actions/action_callback.h"

namespace aero {

class ActionBase {
 public:
  ActionBase() = default;
  ActionBase(const ActionBase&) = delete;
  ActionBase& operator=(const ActionBase&) = delete;
  virtual ~ActionBase() = default;

  ActionCallback beginCall;   // run by Begin
  ActionCallback updateCall;  // run by the runner after each step in which it runs
  ActionCallback endCall;     // run by Finish

  // Running time in seconds (the delay not included).
  virtual float GetDuration() const { return 1; }
  // isRunning = true, isDone = false, then beginCall.
  virtual void Begin();
  // isRunning = false, isDone = true, then endCall.
  virtual void Finish();
  // Advances by dt seconds (see above).
  virtual void Step(float dt);
  // Back to fresh: not running, not done, elapsed 0.
  virtual void Reset();

  float GetDelay() const { return delay; }
  // Seconds from the first step until the action may begin. Only takes effect
  // before the first step (while elapsed is 0); ignored afterwards.
  void SetDelay(float seconds);
  bool IsRunning() const { return isRunning && !isDone; }
  bool IsDone() const { return isDone; }
  // Seconds counted by Step since the last Reset.
  float GetElapsed() const { return elapsed; }

 protected:
  // Ends the action without callbacks (its target is gone).
  void EndQuietly() {
    isRunning = false;
    isDone = true;
  }

  float delay = 0;
  bool isRunning = false;
  float elapsed = 0;
  bool isDone = false;
};

// An action that changes one property over `duration` seconds: a To form
// (the end value is given) or a By form (a change per second is given).
class IntervalAction : public ActionBase {
 public:
  float GetDuration() const override { return duration; }
  // The base Begin (beginCall included), then InitValues, so the action starts
  // from the property's value at the moment it begins.
  void Begin() override;

 protected:
  // Captures the property's current value and fills in whichever of rate and
  // end value was not given.
  virtual void InitValues() {}

  bool isTo = true;
  float duration = 1;  // seconds
};

}  // namespace aero
