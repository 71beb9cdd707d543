#pragma once
// Runs the frame loop without a display: a fixed frame time, paced to wall
// time by default (a frame takes at least dt of real time, so servers and
// worker threads see the game's clock), or back to back when unpaced.
#include "engine/host/host.h"

namespace eng {

class HeadlessHost : public Host {
 public:
  struct Options {
    double dt = 1.0 / 64.0;  // seconds per frame
    bool paced = true;
  };
  HeadlessHost(Scene& scene, Options options) : Host(scene), options_(options) {}

  void SetFrameTime(double dt) { options_.dt = dt; }
  double frameTime() const { return options_.dt; }
  void SetPaced(bool paced) { options_.paced = paced; }

  bool Step() override;

 private:
  Options options_;
};

}  // namespace eng
