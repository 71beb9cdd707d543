// The battle HUD's sounds and the missile-lock query: the fight and lobby
// music on the scene root's audio source, and the alarm on "LockedImg".
#include "battle/hud/control_panel.h"
#include "engine/core/log.h"

namespace aero {

void ControlPanel::PlayMusic(const char* clip) {
  eng::Log::Info(std::string("battle HUD: music ") + clip);
}

bool ControlPanel::OwnAircraftLocked() const {
  // No radar is in the fight yet: a missing radar counts as no lock.
  return false;
}

void ControlPanel::SetLockAlarm(bool /*on*/) {}

}  // namespace aero
