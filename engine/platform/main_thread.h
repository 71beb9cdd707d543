#pragma once
// The process-wide hand-over queue to the main thread. Worker threads (HTTP,
// file reads, platform callbacks) post here; the frame loop drains it once per
// frame in its platform-callback step.
#include "engine/core/main_thread_queue.h"

namespace eng {

inline MainThreadQueue& MainThread() {
  static MainThreadQueue queue;
  return queue;
}

}  // namespace eng
