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
  struct Settings {
    bool loop = true;
    float duration = 5.0f;  // seconds of one run
    Color spawnColor = Color::White();
    float spawnSize = 1.0f;  // world units
  };

  ParticleSystem() = default;

  Settings& settings() { return settings_; }
  const Settings& settings() const { return settings_; }
  bool playAtStart() const { return playAtStart_; }
  void SetPlayAtStart(bool on) { playAtStart_ = on; }

  // Starts (or keeps) playing; a stopped system starts its run from the beginning.
  void Play();
  // Stops emitting; nothing is shown afterwards.
  void Stop();
  bool playing() const { return playing_; }
  // Seconds into the current run.
  float time() const { return time_; }

  void OnActivated() override;
  void OnDeactivated() override;
  void OnFrame() override;
  const char* TypeName() const override { return "ParticleSystem"; }

 private:
  // What every frame's call reads first, next to the behaviour's own fields.
  bool playAtStart_ = true;
  bool playing_ = false;
  float time_ = 0;
  Settings settings_;
};

}  // namespace eng
