#pragma once
// The touch area around the virtual stick ("VirtualControlBorder"). With a
// floating stick (Root.IsFixRemote false) a press on the area that lasts
// MinLongDwonTime moves the stick under the finger and holds it; the release
// puts the stick back at homePos and releases it. With a fixed stick presses
// on the area do nothing. The setting is read at every press and frame, so a
// change during a fight applies at once. The stick is the child
// "VirtualControl" (see virtual_control.h for the objects).
#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/math/vector3.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/ui_rect.h"

namespace aero {

class VirtualControl;

class VirtualControlMgr : public eng::CopyableComponent<VirtualControlMgr, eng::Behaviour>,
                          public eng::PointerHandler {
 public:
  static constexpr const char* kTypeName = "VirtualControlMgr";
  const char* TypeName() const override { return kTypeName; }

  static constexpr const char* kStickChild = "VirtualControl";

  // The area's own rectangle.
  eng::Ref<eng::UiRect> area;
  // The stick on the child "VirtualControl".
  eng::Ref<VirtualControl> stick;
  // Where the stick rests between presses (its local position at the start call).
  eng::Vector3 homePos;
  // A pointer is down on the area.
  bool isPressed = false;
  // Seconds a press on the area must last before the stick jumps under the finger.
  float MinLongDwonTime = 0.1f;
  // Engine time (seconds) of the press on the area.
  double downTime = 0;
  // The stick has been moved under the finger during this press.
  bool isPlaced = false;

  void OnStart() override;
  void OnFrame() override;
  void OnPointerDown(const eng::PointerEvent& event) override;
  void OnPointerUp(const eng::PointerEvent& event) override;
};

}  // namespace aero
