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

void ParticleSystem::OnEnable() {
  if (playOnAwake_) Play();
}

void ParticleSystem::OnDisable() {
  playing_ = false;
}

void ParticleSystem::OnUpdate() {
  if (!playing_) return;
  time_ += static_cast<float>(Time::FrameTime());
  // A run that does not loop ends after its duration.
  if (time_ >= main_.duration) {
    if (main_.loop) {
      time_ = main_.duration > 0 ? time_ - main_.duration * int(time_ / main_.duration) : 0;
    } else {
      playing_ = false;
    }
  }
}

}  // namespace eng
