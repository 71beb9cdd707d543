/*
 * Exercises both directions of a static bridge: calls out to the activity, which are recorded and
 * logged, and callbacks coming back, which wait in a queue until DeliverQueued hands them to an
 * installed deliverer. The tests supply that deliverer themselves, and its return value says
 * whether the named object was found. Bridge and log are shared by the whole process, so the
 * fixture resets the bridge around each test and clears the log before it. Results are read from
 * what the deliverer collected or from the log.
 */
#include "engine/platform/android_bridge.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"

namespace eng {
namespace {

struct Delivered {
  std::string object, method, arg;
  // Compares all three strings, so a whole vector of deliveries can be checked with one EXPECT_EQ.
  bool operator==(const Delivered&) const = default;
};

class AndroidBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AndroidBridge::ResetForTest();
    Log::Clear();
  }
  // Drops the deliverer as well, which captures the fixture or a test's locals by reference and
  // must not outlive them.
  void TearDown() override { AndroidBridge::ResetForTest(); }

  // A stand-in scene with one object, "ADController".
  void UseScene() {
    AndroidBridge::SetDeliverer(
        [this](const std::string& object, const std::string& method, const std::string& arg) {
          // False reports an unknown object; the bridge turns it into the "no scene object named"
          // error.
          if (object != "ADController") return false;
          delivered_.push_back({object, method, arg});
          // Calls back into the bridge from inside a delivery, so a plain mutex held across the
          // deliverer could deadlock here. "Again" queues nothing further, which ends the chain
          // after one extra step.
          if (method == "HandleReward") AndroidBridge::QueueCallback(object, "Again", "");
          return true;
        });
  }

  std::vector<Delivered> delivered_;
};

TEST_F(AndroidBridgeTest, CallsAreRecordedInOrderAndLogged) {
  AndroidBridge::CallActivity("ShowBannerAD");
  AndroidBridge::CallActivity("InstallApk", "/data/aerolark/game.apk");
  const std::vector<AndroidCall> expected = {{"ShowBannerAD", std::nullopt},
                                             {"InstallApk", "/data/aerolark/game.apk"}};
  EXPECT_EQ(AndroidBridge::Calls(), expected);
  EXPECT_TRUE(Log::Contains(LogLevel::Info, "ShowBannerAD"));
  EXPECT_TRUE(Log::Contains(LogLevel::Info, "InstallApk(/data/aerolark/game.apk)"));
  AndroidBridge::ClearCalls();
  EXPECT_TRUE(AndroidBridge::Calls().empty());
}

TEST_F(AndroidBridgeTest, CallbacksWaitForTheDeliveryStep) {
  UseScene();
  std::thread side([] { AndroidBridge::QueueCallback("ADController", "HandleReward", "ok"); });
  // Joining before the next QueueCallback fixes the order: HandleReward is queued ahead of NoAD.
  side.join();
  AndroidBridge::QueueCallback("ADController", "NoAD", "");
  EXPECT_TRUE(delivered_.empty());

  AndroidBridge::DeliverQueued();
  const std::vector<Delivered> first = {{"ADController", "HandleReward", "ok"},
                                        {"ADController", "NoAD", ""}};
  EXPECT_EQ(delivered_, first);

  // A callback queued during delivery comes at the next step, not this one.
  AndroidBridge::DeliverQueued();
  ASSERT_EQ(delivered_.size(), 3u);
  EXPECT_EQ(delivered_[2].method, "Again");
  AndroidBridge::DeliverQueued();
  EXPECT_EQ(delivered_.size(), 3u);
}

TEST_F(AndroidBridgeTest, UndeliverableCallbacksAreLogged) {
  AndroidBridge::QueueCallback("ADController", "NoAD", "");
  AndroidBridge::DeliverQueued();  // no scene yet
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "ADController.NoAD"));

  UseScene();
  AndroidBridge::QueueCallback("Nobody", "HandleReward", "");
  // This is the second NoAD queued; the first was dropped once logged, or the count below would be
  // 2.
  AndroidBridge::QueueCallback("ADController", "NoAD", "");
  AndroidBridge::DeliverQueued();
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "no scene object named Nobody"));
  ASSERT_EQ(delivered_.size(), 1u);  // the bad one did not stop the rest
  EXPECT_EQ(delivered_[0].method, "NoAD");
}

TEST_F(AndroidBridgeTest, ThrowingReceiverIsLoggedAndTheRestDelivered) {
  int calls = 0;
  AndroidBridge::SetDeliverer(
      [&](const std::string&, const std::string& method, const std::string&) -> bool {
        ++calls;
        if (method == "Boom") throw std::runtime_error("exploded");
        return true;
      });
  AndroidBridge::QueueCallback("ADController", "Boom", "");
  AndroidBridge::QueueCallback("ADController", "NoAD", "");
  AndroidBridge::DeliverQueued();
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "exploded"));
}

// Delivery skips the lock when nothing is queued: callbacks queued from
// other threads while the main thread keeps delivering all arrive, once
// each, in the order each thread queued them.
TEST_F(AndroidBridgeTest, CallbacksQueuedFromThreadsDuringDeliveryAllArriveOnce) {
  // Needs no lock because the deliverer runs on the thread that calls DeliverQueued, here the
  // test's own.
  std::vector<Delivered> delivered;
  AndroidBridge::SetDeliverer(
      [&](const std::string& object, const std::string& method, const std::string& arg) {
        delivered.push_back({object, method, arg});
        return true;
      });
  constexpr int kThreads = 3, kEach = 2000;
  std::atomic<int> finished{0};
  std::vector<std::thread> sides;
  for (int t = 0; t < kThreads; ++t) {
    sides.emplace_back([t, &finished] {
      for (int i = 0; i < kEach; ++i) {
        AndroidBridge::QueueCallback("T" + std::to_string(t), "Step", std::to_string(i));
      }
      // Counted after the thread's last QueueCallback, so a count of 3 means all 6000 callbacks
      // have been queued.
      ++finished;
    });
  }
  while (finished.load() < kThreads) AndroidBridge::DeliverQueued();
  for (std::thread& side : sides) side.join();
  // Picks up callbacks queued after the loop's last delivery but before it saw the final count.
  AndroidBridge::DeliverQueued();
  ASSERT_EQ(delivered.size(), std::size_t{kThreads * kEach});
  int next[kThreads] = {};
  for (const Delivered& d : delivered) {
    // "T2" gives '2' - '0' = 2, which works for single-digit thread numbers only.
    const int t = d.object[1] - '0';
    EXPECT_EQ(d.arg, std::to_string(next[t]++)) << d.object;
  }
}

}  // namespace
}  // namespace eng
