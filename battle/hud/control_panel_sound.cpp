// The battle HUD's sounds and the missile-lock query: the fight and lobby
// music on the scene root's audio source, and the alarm on "LockedImg".
#include <string>

#include "battle/hud/control_panel.h"
#include "battle/radio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "shell/root.h"

namespace aero {

void ControlPanel::PlayMusic(const char* clip) {
  Root* root = Root::instance.get();
  eng::AudioSource* music = root ? root->object().Get<eng::AudioSource>() : nullptr;
  if (!music) {
    eng::Log::Error(std::string("battle HUD: no audio source on the scene root for ") + clip);
    return;
  }
  music->SetClip(clip);
  music->Play();
}

bool ControlPanel::OwnAircraftLocked() const {
  // A missing radar counts as no lock; a dead aircraft (its "Graph" off) is
  // never warned, even while a rocket is still close.
  const Radio* radar = Radio::instance.get();
  if (!radar || !radar->IsLocked) return false;
  const eng::SceneObject* own = radar->Myself.get();
  const eng::SceneObject* graph = own ? own->Find("Graph") : nullptr;
  return graph && graph->ownActive();
}

void ControlPanel::SetLockAlarm(bool on) {
  eng::SceneObject* warning = Child("LockedImg");
  eng::AudioSource* alarm = warning ? warning->Get<eng::AudioSource>() : nullptr;
  if (!alarm) return;  // Child logged a missing object; an alarm without sound stays silent
  if (on && !alarm->playing()) alarm->Play();
  if (!on && alarm->playing()) alarm->Stop();
}

}  // namespace aero
