#include "engine/platform/android_bridge.h"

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
  AndroidBridge::Deliverer deliverer;
};

Bridge& TheBridge() {
  static Bridge bridge;
  return bridge;
}

void Record(AndroidCall call) {
  Log::Info("android bridge: " + call.method + (call.arg ? "(" + *call.arg + ")" : "()"));
  Bridge& bridge = TheBridge();
  std::lock_guard lock(bridge.mutex);
  bridge.calls.push_back(std::move(call));
}

}  // namespace

void AndroidBridge::CallActivity(const std::string& method) {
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
}

void AndroidBridge::SetDeliverer(Deliverer deliverer) {
  Bridge& bridge = TheBridge();
  std::lock_guard lock(bridge.mutex);
  bridge.deliverer = std::move(deliverer);
}

void AndroidBridge::DeliverQueued() {
  Bridge& bridge = TheBridge();
  std::vector<Callback> batch;
  Deliverer deliverer;
  {
    std::lock_guard lock(bridge.mutex);
    batch.swap(bridge.queued);
    deliverer = bridge.deliverer;
  }
  for (const Callback& callback : batch) {
    const std::string what = callback.object + "." + callback.method;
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
  bridge.deliverer = nullptr;
}

}  // namespace eng
