#pragma once
// What every host shares: it owns the frame loop of one scene and runs it
// frame by frame until the app asks to quit, then delivers the quit calls
// once. A host decides only how long a frame is and what happens around it
// (pacing, a window's events and picture) in Step.
#include <functional>

#include "engine/host/frame_loop.h"

namespace eng {

class Scene;

class Host {
 public:
  virtual ~Host() = default;
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // Runs one frame; false (and no frame) once the app has asked to quit.
  virtual bool Step() = 0;
  // Runs n frames or until quit; returns the number run.
  int RunFrames(int n);
  // Runs frames until `condition` holds (checked before each frame) or
  // `maxSeconds` of engine time passed; true when it held.
  bool RunUntil(const std::function<bool()>& condition, double maxSeconds);
  // Runs until quit, then delivers the quit calls.
  void RunUntilQuit();
  // Delivers the quit calls once (after the last frame).
  void Finish();

  FrameLoop& loop() { return loop_; }
  bool quitting() const;

 protected:
  explicit Host(Scene& scene) : loop_(scene) {}
  FrameLoop loop_;

 private:
  bool finished_ = false;
};

}  // namespace eng
