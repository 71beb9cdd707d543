/*
 * Runs a scene's frame as one fixed sequence of time, platform queues, scene calls and hooks.
 * RunFrame sets the order, and RunHooks lets engine modules in at the named phases. Living loops
 * share a stack whose newest entry is the current one; building or destroying a loop also points
 * the Android bridge at the scene of the loop now on top.
 */
#include "engine/host/frame_loop.h"

#include "engine/core/hook_call.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/platform/android_bridge.h"
#include "engine/platform/main_thread.h"

namespace eng {
namespace {
// Loops nest like scenes: the newest alive is current.
std::vector<FrameLoop*>& Stack() {
  // Holds plain pointers without owning them: a loop adds itself when built and erases itself when
  // destroyed.
  static std::vector<FrameLoop*> stack;
  return stack;
}
// Platform callbacks go to the active scene object of that name.
const char* PhaseName(FramePhase phase) {
  switch (phase) {
    case FramePhase::PlatformCallbacks:
      return "platform-callback hook: ";
    case FramePhase::FixedStep:
      return "fixed-step hook: ";
    case FramePhase::Input:
      return "input hook: ";
    case FramePhase::Layout:
      return "layout hook: ";
    case FramePhase::Render:
      return "render hook: ";
    case FramePhase::EndOfFrame:
      return "end-of-frame hook: ";
  }
  return "frame hook: ";
}

// The deliverer keeps a reference to the scene, so it must not stay installed once the scene is
// gone; the FrameLoop destructor replaces it.
void DeliverCallbacksTo(Scene& scene) {
  AndroidBridge::SetDeliverer(
      [&scene](const std::string& object, const std::string& method, const std::string& arg) {
        SceneObject* target = scene.Find(object);
        if (!target) return false;
        // A missing method is logged but still returns true, as the object was found; false is
        // kept for an unknown object name.
        if (!target->CallByName(method, arg)) {
          Log::Error("android bridge: " + object + " has no method " + method);
        }
        return true;
      });
}

}  // namespace

FrameLoop::FrameLoop(Scene& scene) : scene_(scene) {
  Stack().push_back(this);
  DeliverCallbacksTo(scene);
}

FrameLoop::~FrameLoop() {
  // Erased by value, so loops need not be destroyed newest first.
  std::erase(Stack(), this);
  if (Stack().empty()) {
    AndroidBridge::SetDeliverer(nullptr);
  } else {
    DeliverCallbacksTo(Stack().back()->scene());
  }
}

FrameLoop* FrameLoop::Current() {
  return Stack().empty() ? nullptr : Stack().back();
}

void FrameLoop::AddHook(FramePhase phase, std::function<void()> hook) {
  hooks_.emplace_back(phase, std::move(hook));
}

void FrameLoop::RunHooks(FramePhase phase) {
  // Walks by index and reads the size each round, because a hook may grow the list. A hook added
  // for the running phase therefore still runs in this pass.
  for (std::size_t i = 0; i < hooks_.size(); ++i) {
    if (hooks_[i].first != phase) continue;
    // A copy: a hook may add hooks, which would move the one running.
    const std::function<void()> hook = hooks_[i].second;
    GuardedCall(PhaseName(phase), hook);
  }
}

void FrameLoop::RunFrame(double dt) {
  Time::Advance(dt);     // 1
  MainThread().Drain();  // 2
  AndroidBridge::DeliverQueued();
  RunHooks(FramePhase::PlatformCallbacks);
  scene_.RunStarts();                      // 3
  const double fixed = Time::FixedStep();  // 4
  // Time left over carries to the next frame. With a fixed step of 0.02 and a dt of 0.05, the
  // first frame runs two steps and keeps 0.01, and the next has 0.06 and runs three.
  fixedAccumulator_ += dt;
  // A small tolerance keeps dt == fixed step at exactly one step per frame.
  while (fixed > 0 && fixedAccumulator_ + 1e-9 >= fixed) {
    fixedAccumulator_ -= fixed;
    Time::SetInFixedStep(true);
    scene_.RunFixedCalls();
    RunHooks(FramePhase::FixedStep);
    Time::SetInFixedStep(false);
  }
  Input::BeginFrame();  // 5
  RunHooks(FramePhase::Input);
  scene_.RunFrameCalls();              // 6
  scene_.routines().RunRoutineStep();  // 7
  scene_.RunLateFrameCalls();          // 8
  RunHooks(FramePhase::Layout);
  RunHooks(FramePhase::Render);           // 9
  scene_.routines().RunEndOfFrameStep();  // 10
  RunHooks(FramePhase::EndOfFrame);
  // Last, so that a destruction requested in an earlier step completes within the same frame.
  scene_.CompleteDestroys();  // 11
}

void FrameLoop::DeliverQuit() {
  scene_.DeliverQuit();
}

}  // namespace eng
