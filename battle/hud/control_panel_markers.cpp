// The battle HUD's plane markers, rocket lock target and gun aim.
#include "battle/hud/control_panel.h"

namespace aero {

void ControlPanel::InitFightUI() {}
void ControlPanel::OnFrame() {}

}  // namespace aero
