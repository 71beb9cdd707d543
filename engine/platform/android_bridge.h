#pragma once
// The bridge to the app's Android side. Calls go to the current activity's
// methods by name, with no argument or one string; callbacks come back by
// method name with one string, for a named scene object, and are delivered
// on the main thread between frames. This platform has no Android side: the
// calls are logged and recorded, and tests or scripts queue the callbacks.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace eng {

struct AndroidCall {
  std::string method;
  std::optional<std::string> arg;  // absent for a call without argument
  bool operator==(const AndroidCall&) const = default;
};

class AndroidBridge {
 public:
  // Delivers one callback to a scene object; returns false when no object of
  // that name exists. Set by the frame loop's owner.
  using Deliverer = std::function<bool(const std::string& object, const std::string& method,
                                       const std::string& arg)>;

  static void CallActivity(const std::string& method);
  static void CallActivity(const std::string& method, const std::string& arg);
  // Every call so far, oldest first.
  static std::vector<AndroidCall> Calls();
  static void ClearCalls();

  // Thread-safe: queues a callback from the Android side (or a test).
  static void QueueCallback(const std::string& object, const std::string& method,
                            const std::string& arg);
  static void SetDeliverer(Deliverer deliverer);
  // Main thread, once per frame in the platform-callback step: delivers the
  // callbacks queued before the call, in order. Callbacks queued meanwhile
  // wait for the next frame. An unknown object is logged and skipped.
  static void DeliverQueued();
  // Drops queued callbacks, recorded calls and the deliverer.
  static void ResetForTest();
};

}  // namespace eng
