/*
 * Turns pointer events into one begin call per hold and one end call per release. OnPointerDown
 * stamps the time and arms isFirstLong, OnFrame fires once the wait is over, and OnPointerUp
 * disarms it.
 */
#include "shell/long_mouse_down.h"

#include <utility>

#include "engine/core/hook_call.h"
#include "engine/core/time.h"

namespace aero {

void LongMouseDown::SetBeginLongDownCall(Callback call) {
  beginLongDownCall = std::move(call);
}

void LongMouseDown::SetEndLongDownCall(Callback call) {
  endLongDownCall = std::move(call);
}

void LongMouseDown::OnPointerDown(const eng::PointerEvent& /*event*/) {
  isDown = true;
  downTime = eng::Time::Now();
  // Another pointer-down before a release restarts the wait and arms a new begin call.
  isFirstLong = true;
}

void LongMouseDown::OnFrame() {
  if (!isDown || !isFirstLong || !eng::Time::HasPassed(downTime, MinLongDownCheckTime)) return;
  // Cleared first, so a begin call that throws is not run again every frame.
  isFirstLong = false;
  if (beginLongDownCall) eng::detail::CallHook(kTypeName, "beginLongDownCall", beginLongDownCall);
}

void LongMouseDown::OnPointerUp(const eng::PointerEvent& /*event*/) {
  isDown = false;
  isFirstLong = false;
  if (endLongDownCall) eng::detail::CallHook(kTypeName, "endLongDownCall", endLongDownCall);
}

// For s = (4, 2) the corner (2, -1) is inside and (2.1, 0) is not.
bool LongMouseDown::PosIsInSize(eng::Vector2 p, eng::Vector2 s) {
  return -s.x / 2 <= p.x && p.x <= s.x / 2 && -s.y / 2 <= p.y && p.y <= s.y / 2;
}

}  // namespace aero
