#include "engine/render/particle_system.h"

#include <cmath>

#include "engine/core/time.h"

namespace eng {

double ParticleSystem::Elapsed() const {
  return Time::Now() - runStart_;
}

// A run that does not loop is over once its duration has passed (one of 0 or
// less at the first frame after it began).
bool ParticleSystem::RunOver() const {
  return !settings_.loop && Time::Now() > runStart_ &&
         Time::HasPassed(runStart_, settings_.duration);
}

bool ParticleSystem::playing() const {
  return playing_ && !RunOver();
}

float ParticleSystem::time() const {
  if (!playing_) return stoppedAt_;
  const double elapsed = Elapsed();
  if (!settings_.loop) {
    return RunOver() ? settings_.duration : static_cast<float>(elapsed);
  }
  const double duration = settings_.duration;
  if (!(duration > 0)) return 0;
  return static_cast<float>(elapsed - duration * std::floor(elapsed / duration));
}

void ParticleSystem::Rebase() {
  if (!playing_) return;
  if (RunOver()) {
    Stop();  // it ended before the change
  } else {
    runStart_ = Time::Now() - time();
  }
}

void ParticleSystem::SetLoop(bool loop) {
  if (loop == settings_.loop) return;
  Rebase();
  settings_.loop = loop;
}

void ParticleSystem::SetDuration(float seconds) {
  Rebase();
  settings_.duration = seconds;
}

void ParticleSystem::Play() {
  if (playing()) return;
  playing_ = true;
  runStart_ = Time::Now();
}

void ParticleSystem::Stop() {
  if (!playing_) return;
  stoppedAt_ = time();
  playing_ = false;
}

void ParticleSystem::OnActivated() {
  if (playAtStart_) Play();
}

void ParticleSystem::OnDeactivated() {
  Stop();
}

}  // namespace eng
