/*
 * Runs one frame of the configured dt and, when paced, sleeps off whatever part of dt the frame
 * left unused.
 */
#include "engine/host/headless_host.h"

#include <chrono>
#include <thread>

namespace eng {

bool HeadlessHost::Step() {
  if (quitting()) return false;
  const auto begin = std::chrono::steady_clock::now();
  loop_.RunFrame(options_.dt);
  if (options_.paced) {
    std::this_thread::sleep_until(begin + std::chrono::duration<double>(options_.dt));
  }
  return true;
}

}  // namespace eng
