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

  const Settings& settings() const { return settings_; }
  // A run that stops looping dies out at the end of the run it is in; a new
  // duration counts from the start of the current run.
  void SetLoop(bool loop);
  void SetDuration(float seconds);
  void SetSpawnColor(Color colour) { settings_.spawnColor = colour; }
  void SetSpawnSize(float size) { settings_.spawnSize = size; }
  bool playAtStart() const { return playAtStart_; }
  void SetPlayAtStart(bool on) { playAtStart_ = on; }

  // Starts (or keeps) playing; a stopped system starts its run from the beginning.
  void Play();
  // Stops emitting; nothing is shown afterwards.
  void Stop();
  // False once a run that does not loop has lasted its duration.
  bool playing() const;
  // Seconds into the current run (where a stopped run stands).
  float time() const;

  void OnActivated() override;
  void OnDeactivated() override;
  const char* TypeName() const override { return "ParticleSystem"; }

 private:
  // The run is read off the engine clock when asked, so a playing system
  // needs no call of its own every frame (a fight has dozens of jets).
  double Elapsed() const;
  bool RunOver() const;
  // Before a setting changes: an ended run stops, a playing one starts over
  // from where it stands now, so the change counts from here.
  void Rebase();

  bool playAtStart_ = true;
  bool playing_ = false;
  double runStart_ = 0;  // engine time the current run began, while playing
  float stoppedAt_ = 0;  // where the run stood when it stopped
  Settings settings_;
};

}  // namespace eng
