#include "engine/host/headless_host.h"

#include <chrono>
#include <thread>

#include "engine/core/time.h"
#include "engine/platform/app.h"

namespace eng {

HeadlessHost::HeadlessHost(Scene& scene, Options options) : loop_(scene), options_(options) {}

bool HeadlessHost::quitting() const {
  return App::QuitRequested();
}

bool HeadlessHost::Step() {
  if (quitting()) return false;
  const auto begin = std::chrono::steady_clock::now();
  loop_.RunFrame(options_.dt);
  if (options_.paced) {
    std::this_thread::sleep_until(begin + std::chrono::duration<double>(options_.dt));
  }
  return true;
}

int HeadlessHost::RunFrames(int n) {
  int run = 0;
  while (run < n && Step()) ++run;
  return run;
}

bool HeadlessHost::RunUntil(const std::function<bool()>& condition, double maxSeconds) {
  const double end = Time::Now() + maxSeconds;
  while (!condition()) {
    if (Time::Now() >= end || !Step()) return condition();
  }
  return true;
}

void HeadlessHost::RunUntilQuit() {
  while (Step()) {
  }
  Finish();
}

void HeadlessHost::Finish() {
  if (finished_) return;
  finished_ = true;
  loop_.DeliverQuit();
}

}  // namespace eng
