#include "engine/core/time.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/math/scalar.h"

namespace eng {
namespace {

struct Clock {
  double now = 0.0;
  double frame = 0.0;
  double fixed = 0.02;
  long long count = 0;
  bool inFixed = false;
};

Clock& TheClock() {
  static Clock clock;
  return clock;
}

}  // namespace

double Time::Now() {
  return TheClock().now;
}
double Time::FrameTime() {
  const Clock& clock = TheClock();
  return clock.inFixed ? clock.fixed : clock.frame;
}
double Time::FixedStep() {
  return TheClock().fixed;
}
long long Time::FrameCount() {
  return TheClock().count;
}

double Time::TimeTolerance() {
  return std::max(kDueTolerance, std::abs(TheClock().now) * std::numeric_limits<float>::epsilon());
}

bool Time::HasPassed(double since, float seconds) {
  return TheClock().now - since + TimeTolerance() >= math::AsDecimal(seconds);
}

bool Time::HasPassedStrictly(double since, float seconds) {
  return TheClock().now - since > math::AsDecimal(seconds) + TimeTolerance();
}

void Time::Advance(double dt) {
  Clock& clock = TheClock();
  clock.now += dt;
  clock.frame = dt;
  ++clock.count;
}

void Time::SetFixedStep(double seconds) {
  TheClock().fixed = seconds;
}

void Time::SetInFixedStep(bool inside) {
  TheClock().inFixed = inside;
}

bool Time::inFixedStep() {
  return TheClock().inFixed;
}

void Time::Reset() {
  TheClock() = Clock{};
}

}  // namespace eng
