#include "engine/render/particle_system.h"

#include "engine/core/time.h"

namespace eng {

// A stopped system has nothing to do each frame: it leaves the frame calls
// until it plays again.
void ParticleSystem::Play() {
  if (!playing_) time_ = 0;
  playing_ = true;
  ResumeFrameCalls();
}

void ParticleSystem::Stop() {
  playing_ = false;
  PauseFrameCalls();
}

void ParticleSystem::OnActivated() {
  if (playAtStart_) Play();
}

void ParticleSystem::OnDeactivated() {
  Stop();
}

void ParticleSystem::OnFrame() {
  if (!playing_) {
    PauseFrameCalls();
    return;
  }
  time_ += static_cast<float>(Time::FrameTime());
  // A run that does not loop ends after its duration.
  if (time_ >= settings_.duration) {
    if (settings_.loop) {
      time_ =
          settings_.duration > 0 ? time_ - settings_.duration * int(time_ / settings_.duration) : 0;
    } else {
      Stop();
    }
  }
}

}  // namespace eng
