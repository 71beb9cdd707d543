/*
 * Holds both directions of traffic in one process-wide object guarded by a mutex: outgoing calls
 * are logged and appended to a list, incoming callbacks wait in a queue. DeliverQueued takes that
 * queue whole and hands its entries to the installed deliverer with the lock released. An atomic
 * flag beside the queue lets a frame with nothing waiting skip the mutex.
 */
#include "engine/platform/android_bridge.h"

#include <atomic>
#include <exception>
#include <mutex>

#include "engine/core/hook_call.h"
#include "engine/core/log.h"

namespace eng {
namespace {

struct Callback {
  std::string object;
  std::string method;
  std::string arg;
};

struct Bridge {
  std::mutex mutex;
  std::vector<AndroidCall> calls;
  std::vector<Callback> queued;
  // Whether `queued` may hold callbacks: set with them under the lock,
  // cleared when they are taken. A frame with nothing queued reads only this.
  std::atomic<bool> anyQueued{false};
  AndroidBridge::Deliverer deliverer;
};

Bridge& TheBridge() {
  static Bridge bridge;
  return bridge;
}

void Record(AndroidCall call) {
  // Logged before the lock is taken, so the mutex is not held during output; calls from two
  // threads may therefore be logged in another order than they are recorded.
  Log::Info("android bridge: " + call.method + (call.arg ? "(" + *call.arg + ")" : "()"));
  Bridge& bridge = TheBridge();
  std::lock_guard lock(bridge.mutex);
  bridge.calls.push_back(std::move(call));
}

}  // namespace

void AndroidBridge::CallActivity(const std::string& method) {
  // Absent rather than empty: AndroidCall compares arg too, so this differs from a call passing
  // "", although both are logged as "()".
  Record({method, std::nullopt});
}

void AndroidBridge::CallActivity(const std::string& method, const std::string& arg) {
  Record({method, arg});
}

std::vector<AndroidCall> AndroidBridge::Calls() {
  Bridge& bridge = TheBridge();
  std::lock_guard lock(bridge.mutex);
  return bridge.calls;
}

void AndroidBridge::ClearCalls() {
  Bridge& bridge = TheBridge();
  std::lock_guard lock(bridge.mutex);
  bridge.calls.clear();
}

void AndroidBridge::QueueCallback(const std::string& object, const std::string& method,
                                  const std::string& arg) {
  Bridge& bridge = TheBridge();
  std::lock_guard lock(bridge.mutex);
  bridge.queued.push_back({object, method, arg});
  bridge.anyQueued.store(true, std::memory_order_release);
}

void AndroidBridge::SetDeliverer(Deliverer deliverer) {
  Bridge& bridge = TheBridge();
  std::lock_guard lock(bridge.mutex);
  bridge.deliverer = std::move(deliverer);
}

void AndroidBridge::DeliverQueued() {
  Bridge& bridge = TheBridge();
  // A callback queued by another thread while this runs waits for the next
  // call, as it would behind the lock.
  if (!bridge.anyQueued.load(std::memory_order_acquire)) return;
  std::vector<Callback> batch;
  Deliverer deliverer;
  {
    std::lock_guard lock(bridge.mutex);
    // The swap empties the queue in one step: with A and B taken, a C queued while A runs goes to
    // the next batch, not into the loop below.
    batch.swap(bridge.queued);
    // Cleared under the same lock that guards setting it. Done after unlocking, it could wipe the
    // flag of a callback queued in between, which would then sit unseen until another one arrived.
    bridge.anyQueued.store(false, std::memory_order_relaxed);
    // Copied so that the calls run unlocked: the mutex is not recursive, and a deliverer that
    // queues a callback or calls the activity would otherwise block on it. A deliverer replaced
    // during a callback takes over from the next batch.
    deliverer = bridge.deliverer;
  }
  for (const Callback& callback : batch) {
    const std::string what = callback.object + "." + callback.method;
    // The batch is already taken, so without a deliverer its callbacks are logged and dropped, not
    // kept for one set later.
    if (!deliverer) {
      Log::Error("android bridge: no receiver for callback " + what);
      continue;
    }
    GuardedCall("android bridge: callback " + what + " failed: ", [&] {
      if (!deliverer(callback.object, callback.method, callback.arg)) {
        Log::Error("android bridge: no scene object named " + callback.object + " for callback " +
                   callback.method);
      }
    });
  }
}

void AndroidBridge::ResetForTest() {
  Bridge& bridge = TheBridge();
  std::lock_guard lock(bridge.mutex);
  bridge.calls.clear();
  bridge.queued.clear();
  bridge.anyQueued.store(false, std::memory_order_relaxed);
  bridge.deliverer = nullptr;
}

}  // namespace eng
