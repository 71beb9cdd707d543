/*
 * Collects callables under a mutex and runs them in posting order on the thread that drains.
 */
#include "engine/core/main_thread_queue.h"

#include <exception>
#include <string>

#include "engine/core/hook_call.h"
#include "engine/core/log.h"

namespace eng {

void MainThreadQueue::Post(std::function<void()> work) {
  std::lock_guard lock(mutex_);
  pending_.push_back(std::move(work));
}

void MainThreadQueue::Drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    // The swap lets callables run with the mutex released, so one may call Post itself.
    batch.swap(pending_);
  }
  for (auto& work : batch) GuardedCall("main-thread callback failed: ", work);
}

bool MainThreadQueue::Empty() const {
  std::lock_guard lock(mutex_);
  return pending_.empty();
}

}  // namespace eng
