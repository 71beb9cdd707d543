/*
 * Lets a floating stick jump to the finger: a press is timed, the stick is placed once when the
 * delay has passed, and the release sends it home. With a fixed stick the handlers do nothing.
 */
#include "battle/virtual_control_mgr.h"

#include "battle/virtual_control.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"

namespace aero {

void VirtualControlMgr::OnStart() {
  area = eng::RectOf(object());
  eng::SceneObject* stickObject = object().Find(kStickChild);
  stick = stickObject ? stickObject->Get<VirtualControl>() : nullptr;
  if (!area || !stick) {
    eng::Log::Error("VirtualControlMgr: the area needs a Rect and the stick \"VirtualControl\" (" +
                    object().Path() + ")");
  }
  if (stick) homePos = stick->transform().localPosition();
}

void VirtualControlMgr::OnPointerDown(const eng::PointerEvent& /*event*/) {
  if (StickIsFixed()) return;
  isPressed = true;
  downTime = eng::Time::Now();
}

void VirtualControlMgr::OnFrame() {
  if (!isPressed || isPlaced || StickIsFixed()) return;
  if (!eng::Time::HasPassed(downTime, MinLongDwonTime)) return;
  if (!area || !stick) return;
  const eng::Vector2 p = area->ScreenToLocal(StickPointerPosition());
  stick->transform().SetLocalPosition({p.x, p.y, 0});
  // OnDown starts the stick's own delay now, so the handle follows only after both delays in turn.
  stick->OnDown();
  // Placing happens once per press; repeated each frame, it would keep the stick under the finger
  // and the handle centred.
  isPlaced = true;
}

void VirtualControlMgr::OnPointerUp(const eng::PointerEvent& /*event*/) {
  if (StickIsFixed()) return;
  isPressed = false;
  if (stick) {
    stick->transform().SetLocalPosition(homePos);
    stick->OnUp();
  }
  isPlaced = false;
}

}  // namespace aero
