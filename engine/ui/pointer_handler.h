#pragma once
// The pointer events of the UI (UiEvents). A component that derives from
// PointerHandler takes the events of its object: a press goes to the first
// object, from the topmost graphic under the pointer up towards the canvas,
// that has an enabled handler; every enabled handler of that object gets the
// down, the drags and the up of that press (the up also when the pointer is
// released outside it), and the click when the press also ends over it.
// Only objects active in the tree receive events. The mouse's primary
// button and every touch are pointers.
#include "engine/math/vector2.h"

namespace eng {

struct PointerEvent {
  int pointerId = -1;     // kMousePointer, or the finger id of a touch
  Vector2 position;       // screen pixels, now
  Vector2 pressPosition;  // where the press began
  Vector2 delta;          // movement since the pointer's previous event
};

constexpr int kMousePointer = -1;

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerDown(const PointerEvent& /*event*/) {}
  virtual void OnPointerDrag(const PointerEvent& /*event*/) {}
  virtual void OnPointerUp(const PointerEvent& /*event*/) {}
  virtual void OnPointerClick(const PointerEvent& /*event*/) {}
};

}  // namespace eng
