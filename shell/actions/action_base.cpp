#include "shell/actions/action_base.h"

namespace aero {
namespace {
// What a float sum of frame times may fall short of the duration it adds up
// to: far below a frame, so rounding never holds a tween a frame longer.
constexpr float kSumRounding = 1e-4f;
}  // namespace

void ActionBase::Begin() {
  isRunning = true;
  isDone = false;
  beginCall.DelayCall();
}

void ActionBase::Finish() {
  isRunning = false;
  isDone = true;
  endCall.DelayCall();
}

void ActionBase::Step(float dt) {
  if (elapsed > delay) {
    if (!isRunning || isDone) Begin();
    if (elapsed + kSumRounding >= delay + GetDuration() && isRunning && !isDone) Finish();
  } else {
    isDone = false;
    elapsed += dt;
  }
  // Not running in the counting branch above, so time is never added twice.
  if (isRunning && !isDone) elapsed += dt;
}

void ActionBase::Reset() {
  isRunning = false;
  isDone = false;
  elapsed = 0;
}

void ActionBase::SetDelay(float seconds) {
  if (elapsed == 0) delay = seconds;
}

void IntervalAction::Begin() {
  ActionBase::Begin();
  InitValues();
}

}  // namespace aero
