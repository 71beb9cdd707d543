// Boost energy: the routine that switches the rates, drains and regains the
// energy, ends and clears exhaustion, and switches the jets and the engine
// sound. One per aircraft, from the start call until the object is destroyed.
#include <algorithm>

#include "battle/hud/control_panel.h"
#include "battle/player_control.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/particle_system.h"
#include "shell/root.h"

namespace aero {
namespace {

constexpr const char* kJetClip = "Music/Jet";
constexpr const char* kJetPlusClip = "Music/Jet_plus";
constexpr const char* kJets[] = {"Graph/Effect/Jet_L/plasma", "Graph/Effect/Jet_R/plasma"};
constexpr const char* kPlusJets[] = {"Graph/Effect/Jet_L/plasma_plus",
                                     "Graph/Effect/Jet_R/plasma_plus"};

// A missing child is skipped without a log entry.
void SetChildActive(eng::SceneObject& aircraft, const char* path, bool on) {
  if (eng::SceneObject* child = aircraft.Find(path)) child->SetOwnActive(on);
}

}  // namespace

// Clears the boost state, then waits a frame before each step, so the first step never runs inside
// the start call. The loop has no exit of its own.
eng::Routine PlayerControl::AddSpeedIE() {
  isExhausted = false;
  isPlusEffect = false;
  for (;;) {
    co_await eng::WaitFrameTime{};
    AddSpeedStep(static_cast<float>(eng::Time::FrameTime()));
  }
}

bool PlayerControl::IsTraceAddSpped(float ratio) const {
  return AddSpeedEnergy >= MaxAddSpeedEnergy * ratio;
}

// Regains energy at the base rates, or drains it at the boost rates. With the default 150 energy,
// a full boost lasts 15 seconds at 10 per second; after that, 15 energy (10 %) must return, which
// takes 3 seconds at 5 per second. IsAddSpeed is left alone, so a boost still requested resumes by
// itself.
void PlayerControl::AddSpeedStep(float dt) {
  if (!IsAddSpeed || isExhausted) {
    MoveSpeed = BaseMoveSpeed;
    TurnSpeed = BaseTurnSpeed;
    PitchSpeed = BasePitchSpeed;
    if (isPlusEffect) SetBoostLook(false);
    if (AddSpeedEnergy < MaxAddSpeedEnergy) {
      AddSpeedEnergy = std::min(AddSpeedEnergy + AddSpeedEnergyRecover * dt, MaxAddSpeedEnergy);
      ShowEnergy(AddSpeedEnergy / MaxAddSpeedEnergy);
    } else {
      ShowEnergy(1);
    }
    // Tested after the regain, so the boost comes back on the next step at the earliest.
    if (isExhausted && AddSpeedEnergy >= kRecoverShare * MaxAddSpeedEnergy) isExhausted = false;
    return;
  }
  MoveSpeed = AddSpeedMoveSpeed;
  TurnSpeed = AddSpeedTurnSpeed;
  PitchSpeed = AddSpeedPitchSpeed;
  if (!isPlusEffect) SetBoostLook(true);
  AddSpeedEnergy -= kBoostDrain * dt;
  // Reaching exactly 0 is not exhaustion yet; the next draining step goes below and is clamped.
  // The base rates and look return one step after that.
  if (AddSpeedEnergy < 0) {
    AddSpeedEnergy = 0;
    isExhausted = true;
  }
  // A maximum of 0 shows an empty bar instead of dividing by zero.
  ShowEnergy(MaxAddSpeedEnergy > 0 ? AddSpeedEnergy / MaxAddSpeedEnergy : 0);
}

// AddSpeedStep calls this only when isPlusEffect has to flip, so the clip is set and played once
// per switch and not every frame.
void PlayerControl::SetBoostLook(bool plus) {
  eng::SceneObject& self = object();
  isPlusEffect = plus;
  for (const char* path : kJets) SetChildActive(self, path, !plus);
  for (const char* path : kPlusJets) SetChildActive(self, path, plus);
  if (auto* engine = self.Get<eng::AudioSource>()) {
    engine->SetClip(plus ? kJetPlusClip : kJetClip);
    engine->Play();
  }
  eng::SceneObject* effect = AddSpeedEffectTran.get();
  auto* particles = effect ? effect->Get<eng::ParticleSystem>() : nullptr;
  if (!particles) return;
  if (!plus) {
    if (effect->activeInTree() && particles->playing()) particles->Stop();
    return;
  }
  const Root* root = Root::instance.get();
  // The particles need the own aircraft and a locked camera at the moment of switching; locking
  // the camera later in the same boost does not start them here.
  if (IsMySelf() && root && root->isLockCamera) particles->Play();
}

void PlayerControl::ShowEnergy(float fraction) const {
  if (!IsMySelf()) return;
  if (ControlPanel* hud = ControlPanel::instance.get()) hud->UpdateAddSpeed(fraction);
}

}  // namespace aero
