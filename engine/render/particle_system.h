#pragma once
// A particle effect kept as state: playing or stopped, looping or running
// once for `duration` seconds. The renderer shows a playing system as a
// small point of its start colour at its object's position; the particles
// themselves are not simulated.
#include "engine/core/behaviour.h"
#include "engine/math/color.h"

namespace eng {

class ParticleSystem : public CopyableComponent<ParticleSystem, Behaviour> {
 public:
  // The settings the game changes at run time.
  struct MainModule {
    bool loop = true;
    float duration = 5.0f;  // seconds of one run
    Color startColor = Color::White();
    float startSize = 1.0f;  // world units
  };

  ParticleSystem() = default;

  MainModule& main() { return main_; }
  const MainModule& main() const { return main_; }
  bool playOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool on) { playOnAwake_ = on; }

  // Starts (or keeps) playing; a stopped system starts its run from the beginning.
  void Play();
  // Stops emitting; nothing is shown afterwards.
  void Stop();
  bool isPlaying() const { return playing_; }
  // Seconds into the current run.
  float time() const { return time_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;
  const char* TypeName() const override { return "ParticleSystem"; }

 private:
  MainModule main_;
  bool playOnAwake_ = true;
  bool playing_ = false;
  float time_ = 0;
};

}  // namespace eng
