// The battle HUD's weapon, boost and camera controls and the gun energy. The
// actions themselves (launch checks, shooting, boosting and their reports)
// belong to the own aircraft; these handlers only pass the player's wish on.
#include <algorithm>

#include "battle/hud/control_panel.h"
#include "battle/player_control.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/prefs.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "shell/root.h"

namespace aero {
namespace {

// Switches a camera's object on or off unless it already is.
void SetCameraOn(eng::Camera* camera, bool on) {
  if (camera && camera->object().ownActive() != on) camera->object().SetOwnActive(on);
}

// The gun button's look while the gun is off and while it fires.
constexpr const char* kGunOffSprite = "UIImg/Weapon_Gun";
constexpr const char* kGunOnSprite = "UIImg/Weapon_GunOn";

}  // namespace

void ControlPanel::OnRocketBtn1() {
  if (PlayerControl* own = myControl.get()) own->LaunchRocketCheck(1);
}

void ControlPanel::OnRocketBtn2() {
  if (PlayerControl* own = myControl.get()) own->LaunchRocketCheck(2);
}

void ControlPanel::OnRocketBtn3() {
  if (PlayerControl* own = myControl.get()) own->LaunchRocketCheck(3);
}

void ControlPanel::OnGunBtn() {
  PlayerControl* own = myControl.get();
  if (!own) return;
  const bool firing = own->GetIsShoot();
  bool wish = !firing;
  if (!firing && gunEnergy < gunEnergyToFire) wish = false;
  own->SetIsShoot(wish);
}

void ControlPanel::OnAddSpeedDown() {
  if (PlayerControl* own = myControl.get()) own->SetSpeedAdd(true);
}

void ControlPanel::OnAddSpeedUp() {
  if (PlayerControl* own = myControl.get()) own->SetSpeedAdd(false);
}

void ControlPanel::OnCameraBtn() {
  Root* root = Root::instance.get();
  if (!root) {
    eng::Log::Error("battle HUD: no scene root for the camera mode");
    return;
  }
  root->isLockCamera = !root->isLockCamera;
  eng::Prefs::WriteInt(Root::kLockCameraKey, root->isLockCamera ? 1 : 0);
}

eng::Camera* ControlPanel::GetCamera() {
  const Root* root = Root::instance.get();
  if (!root) return nullptr;
  PlayerControl* own = myControl.get();
  eng::Camera* fixed = own ? own->ThirdCamera.get() : nullptr;
  eng::Camera* follow = freeCamera.get();
  if (root->isLockCamera) {
    if (!fixed) return nullptr;
    SetCameraOn(fixed, true);
    SetCameraOn(follow, false);
    return fixed;
  }
  if (!follow) return nullptr;
  SetCameraOn(follow, true);
  SetCameraOn(fixed, false);
  return follow;
}

eng::Routine ControlPanel::GunEnergyRoutine() {
  eng::UiButton* button = gunBtn.get();
  eng::SceneObject* found = button ? button->object().Find("CDImg") : nullptr;
  const eng::Ref<eng::UiImage> usedShare = found ? found->Get<eng::UiImage>() : nullptr;
  const eng::Ref<eng::UiImage> face = button ? button->object().Get<eng::UiImage>() : nullptr;
  if (!usedShare) eng::Log::Error("battle HUD: the gun button lacks its image \"CDImg\"");
  for (;;) {
    if (PlayerControl* own = myControl.get()) {
      const float dt = static_cast<float>(eng::Time::FrameTime());
      if (own->GetIsShoot()) {
        gunEnergy -= dt;
        if (gunEnergy <= 0) {
          own->SetIsShoot(false);
          gunEnergy = 0;
        }
      } else if (gunEnergy < gunEnergyMax) {
        gunEnergy = std::min(gunEnergy + dt, gunEnergyMax);
      }
      // A maximum of 0 holds no energy at all: the fill reads empty energy.
      const float used = gunEnergyMax > 0 ? 1 - gunEnergy / gunEnergyMax : 1;
      if (eng::UiImage* image = usedShare.get()) image->SetFillFraction(used);
      // The button shows whether the gun is on.
      const char* look = own->GetIsShoot() ? kGunOnSprite : kGunOffSprite;
      if (eng::UiImage* image = face.get(); image && image->sprite() != look) {
        image->SetSprite(look);
      }
    }
    co_await eng::WaitFrameTime{};
  }
}

}  // namespace aero
