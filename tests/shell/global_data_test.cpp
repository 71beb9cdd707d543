// The shell's message lock is the one the server link's queue is guarded by.
#include "shell/global_data.h"

#include <gtest/gtest.h>

#include <thread>

namespace aero {
namespace {

TEST(GlobalData, MsgLockIsTheDispatcherQueueLock) {
  bool otherThreadGotIt = true;
  {
    std::lock_guard hold(GlobalData::msgLock);
    std::thread([&] {
      otherThreadGotIt = MsgDispatcher::QueueLock().try_lock();
      if (otherThreadGotIt) MsgDispatcher::QueueLock().unlock();
    }).join();
  }
  EXPECT_FALSE(otherThreadGotIt);
}

}  // namespace
}  // namespace aero
