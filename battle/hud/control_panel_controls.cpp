// The battle HUD's weapon, boost and camera controls and the gun energy.
#include "battle/hud/control_panel.h"
#include "engine/render/camera.h"

namespace aero {

void ControlPanel::OnRocketBtn1() {}
void ControlPanel::OnRocketBtn2() {}
void ControlPanel::OnRocketBtn3() {}
void ControlPanel::OnGunBtn() {}
void ControlPanel::OnAddSpeedDown() {}
void ControlPanel::OnAddSpeedUp() {}
void ControlPanel::OnCameraBtn() {}
eng::Camera* ControlPanel::GetCamera() {
  return nullptr;
}
eng::Routine ControlPanel::GunEnergyRoutine() {
  co_return;
}

}  // namespace aero
