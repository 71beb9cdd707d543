#include "engine/core/time.h"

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

bool Time::HasPassed(double since, float seconds) {
  return TheClock().now + kDueTolerance >= since + math::AsDecimal(seconds);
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
