#pragma once
// The part shared by the property actions (move, scale, colour): a linear
// change of one property of one target at `rate` per second, snapped to
// `endValue` by Finish.
//
//   To: rate = (endValue - value at Begin) / duration
//   By: endValue = value at Begin + rate * duration
// The values are filled in when the action is made and again at Begin, so an
// action finished without ever beginning still has a valid endValue. A
// duration of 0 or less gives rate 0 (the action then finishes in the step
// it begins, so the rate is never applied).
//
// Each running step adds rate * dt, unclamped: the last running step may pass
// the end value slightly or fall short of it; Finish then writes it exactly
// (after endCall, so a callable there still sees the value before the snap).
//
// The action does not own its target and holds it by a weak handle. Once the
// target is gone the action ends quietly at its next step or finish: no
// callback runs, nothing is written, nothing is logged.
#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "shell/actions/action_base.h"

namespace aero {

namespace detail {
inline eng::Vector3 PerSecond(eng::Vector3 change, float seconds) {
  return change / seconds;
}
inline eng::Color PerSecond(eng::Color change, float seconds) {
  return {change.r / seconds, change.g / seconds, change.b / seconds, change.a / seconds};
}
}  // namespace detail

template <class Value>
class PropertyAction : public IntervalAction {
 public:
  // Change per second.
  Value GetRate() const { return rate; }
  // The value Finish writes.
  Value GetEndValue() const { return endValue; }
  bool IsTo() const { return isTo; }

  void Step(float dt) override {
    if (!HasTarget()) {
      EndQuietly();
      return;
    }
    ActionBase::Step(dt);
    if (IsRunning()) Write(Read() + rate * dt);
  }

  void Finish() override {
    if (!HasTarget()) {
      EndQuietly();
      return;
    }
    ActionBase::Finish();
    if (HasTarget()) Write(endValue);
  }

 protected:
  // Sets the form, the given value (end value for To, rate for By) and the
  // duration, then fills in the other value from the target's current value.
  void Configure(bool to, Value given, float seconds) {
    isTo = to;
    duration = seconds;
    if (to) {
      endValue = given;
    } else {
      rate = given;
    }
    InitValues();
  }

  void InitValues() override {
    if (!HasTarget()) return;
    const Value current = Read();
    if (isTo) {
      rate = duration > 0 ? detail::PerSecond(endValue - current, duration) : current - current;
    } else {
      endValue = current + rate * duration;
    }
  }

  // False once the target is gone.
  virtual bool HasTarget() const = 0;
  // Only called while HasTarget() holds.
  virtual Value Read() const = 0;
  virtual void Write(const Value& value) = 0;

  Value rate{};
  Value endValue{};
};

}  // namespace aero
