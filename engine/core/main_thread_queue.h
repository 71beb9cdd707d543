#pragma once
// Hand-over of work from worker threads to the main thread. Workers Post; the
// frame loop drains the queue once per frame (after advancing time, before any
// start or per-frame call), so no scene object is touched off the main thread.
#include <functional>
#include <mutex>
#include <vector>

namespace eng {

class MainThreadQueue {
 public:
  // Thread-safe. The callable runs on the main thread at the next drain.
  void Post(std::function<void()> work);
  // Main thread only: runs everything posted before the call, in order.
  // Work posted while draining runs at the next drain.
  void Drain();
  bool Empty() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> pending_;
};

}  // namespace eng
