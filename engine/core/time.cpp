#include "engine/core/time.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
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

// The span as its decimal, remembered by its bits: every pilot checks the
// same few spans every frame, and the conversion goes through text. A slot
// taken by another span is overwritten, so the value is always the
// conversion's.
double SpanAsDecimal(float seconds) {
  struct Entry {
    std::uint32_t bits = 0;
    bool set = false;
    double decimal = 0;
  };
  static thread_local Entry entries[16];
  const auto bits = std::bit_cast<std::uint32_t>(seconds);
  Entry& entry = entries[(bits * 2654435761u) >> 28];
  if (!entry.set || entry.bits != bits) entry = {bits, true, math::AsDecimal(seconds)};
  return entry.decimal;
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
  return TheClock().now - since + TimeTolerance() >= SpanAsDecimal(seconds);
}

bool Time::HasPassedStrictly(double since, float seconds) {
  return TheClock().now - since > SpanAsDecimal(seconds) + TimeTolerance();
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
