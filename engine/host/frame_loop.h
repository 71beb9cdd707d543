#pragma once
// The one place where a frame's order is fixed. Each frame, in order:
//
//   1. advance time (time += dt; constant within the frame)
//   2. deliver queued platform callbacks (main-thread queue, Android bridge)
//   3. start calls of behaviours added or enabled since the last frame, in
//      creation order (one added during this step starts next frame)
//   4. fixed steps (as many as the accumulated time allows): fixed calls, then
//      the physics hooks (move targets, integration, collision-enter); the
//      frame time reads the fixed step inside them
//   5. input and UI events (the input hooks)
//   6. per-frame calls, in creation order
//   7. due delayed calls, then routines whose wait is over
//   8. late per-frame calls, then the layout hooks (UI layout that must stand
//      before the frame is drawn)
//   9. render hooks
//  10. end-of-frame routines (from a snapshot) and end-of-frame hooks (tweens)
//  11. pending destructions complete
//
// Engine modules (UI, physics, render, tweens) plug into steps 4, 5, 8, 9 and 10
// through hooks, so this file knows none of them.
#include <functional>
#include <vector>

namespace eng {

class Scene;

enum class FramePhase { PlatformCallbacks, FixedStep, Input, Layout, Render, EndOfFrame };

class FrameLoop {
 public:
  explicit FrameLoop(Scene& scene);
  ~FrameLoop();
  FrameLoop(const FrameLoop&) = delete;
  FrameLoop& operator=(const FrameLoop&) = delete;

  // The loop of the current host (the one constructed last and still alive).
  static FrameLoop* Current();

  void RunFrame(double dt);
  // Runs after this phase's engine work, in the order added.
  void AddHook(FramePhase phase, std::function<void()> hook);
  // Quit calls of every behaviour (after the last frame).
  void DeliverQuit();

  Scene& scene() { return scene_; }

 private:
  void RunHooks(FramePhase phase);
  Scene& scene_;
  double fixedAccumulator_ = 0;
  std::vector<std::pair<FramePhase, std::function<void()>>> hooks_;
};

}  // namespace eng
