#include "engine/render/particle_system.h"

#include "engine/core/time.h"

namespace eng {

void ParticleSystem::Play() {
  if (!playing_) time_ = 0;
  playing_ = true;
}

void ParticleSystem::Stop() {
  playing_ = false;
}

void ParticleSystem::OnActivated() {
  if (playAtStart_) Play();
}

void ParticleSystem::OnDeactivated() {
  playing_ = false;
}

void ParticleSystem::OnFrame() {
  if (!playing_) return;
  time_ += static_cast<float>(Time::FrameTime());
  // A run that does not loop ends after its duration.
  if (time_ >= settings_.duration) {
    if (settings_.loop) {
      time_ =
          settings_.duration > 0 ? time_ - settings_.duration * int(time_ / settings_.duration) : 0;
    } else {
      playing_ = false;
    }
  }
}

}  // namespace eng
