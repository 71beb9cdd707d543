#pragma once
// The parts of the battle HUD the aircraft talks to: a ControlPanel published
// in `instance` with the stick in `virtualControl`, whose handle the test
// moves by hand. Made directly on objects, not through the panel manager.
#include "battle/hud/control_panel.h"
#include "battle/virtual_control.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_rect.h"

namespace aero::test {

class HudStick {
 public:
  explicit HudStick(eng::Scene& scene) {
    eng::SceneObject* hudObject = scene.Create("ControlPanelTest");
    hud_ = hudObject->Add<ControlPanel>();
    eng::SceneObject* stickObject = scene.Create("VirtualControl", hudObject);
    stickObject->Add<eng::UiRect>();
    eng::SceneObject* handleObject = scene.Create(VirtualControl::kHandleChild, stickObject);
    handle_ = handleObject->Add<eng::UiRect>();
    scene.Create(VirtualControl::kDirectionChild, stickObject)->Add<eng::UiRect>();
    stick_ = stickObject->Add<VirtualControl>();
    stick_->handle = handle_.get();
    hud_->virtualControl = stick_.get();
    ControlPanel::instance = hud_.get();
  }
  ~HudStick() { ControlPanel::instance.reset(); }
  HudStick(const HudStick&) = delete;
  HudStick& operator=(const HudStick&) = delete;

  // Puts the handle at this offset from the stick's centre.
  void Hold(float x, float y) { handle_->transform().SetLocalPosition({x, y, 0}); }
  void Release() { Hold(0, 0); }
  ControlPanel* hud() const { return hud_.get(); }

 private:
  eng::Ref<ControlPanel> hud_;
  eng::Ref<VirtualControl> stick_;
  eng::Ref<eng::UiRect> handle_;
};

}  // namespace aero::test
