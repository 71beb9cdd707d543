#pragma once
// Runs the frame loop without a display: a fixed frame time, paced to wall
// time by default (a frame takes at least dt of real time, so servers and
// worker threads see the game's clock), or back to back when unpaced.
#include <functional>

#include "engine/host/frame_loop.h"

namespace eng {

class HeadlessHost {
 public:
  struct Options {
    double dt = 1.0 / 64.0;  // seconds per frame
    bool paced = true;
  };
  HeadlessHost(Scene& scene, Options options);

  void SetFrameTime(double dt) { options_.dt = dt; }
  double frameTime() const { return options_.dt; }
  void SetPaced(bool paced) { options_.paced = paced; }

  // Runs one frame; false (and no frame) once the app has asked to quit.
  bool Step();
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

 private:
  FrameLoop loop_;
  Options options_;
  bool finished_ = false;
};

}  // namespace eng
