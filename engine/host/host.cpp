/*
 * Builds the ways of running a host on Step, whose false result ends each loop.
 */
#include "engine/host/host.h"

#include "engine/core/time.h"
#include "engine/platform/app.h"

namespace eng {

bool Host::quitting() const {
  return App::QuitRequested();
}

int Host::RunFrames(int n) {
  int run = 0;
  while (run < n && Step()) ++run;
  return run;
}

bool Host::RunUntil(const std::function<bool()>& condition, double maxSeconds) {
  const double end = Time::Now() + maxSeconds;
  while (!condition()) {
    // The tolerance keeps rounding in the summed time from costing an extra frame at the deadline.
    if (Time::Now() + kDueTolerance >= end || !Step()) return condition();
  }
  return true;
}

void Host::RunUntilQuit() {
  while (Step()) {
  }
  Finish();
}

void Host::Finish() {
  if (finished_) return;
  // Set before the delivery, so a quit call that reaches Finish again does nothing.
  finished_ = true;
  loop_.DeliverQuit();
}

}  // namespace eng
