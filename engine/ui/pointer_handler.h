#pragma once
// The pointer events of the UI (UiEvents). A component that derives from
// PointerHandler takes the events of its object: a press goes to the first
// object, from the topmost graphic under the pointer up towards the canvas,
// that has an enabled handler; every enabled handler of that object gets the
// down, the drags and the up of that press (the up also when the pointer is
// released outside it), and the click when the press also ends over it.
// Only objects active in the tree receive events. The mouse's primary
// button and every touch are pointers.
//
// Drags: a component that derives from DragHandler takes the drags that start
// on its object or below it (the nearest such object above the graphic that
// was pressed). Once a press has moved kDragThreshold pixels from where it
// began it becomes a drag of that object: begin, one drag per move, end at
// the release. When that object is not the pressed one, the pressed object
// gets no more drags and no click, only its up, so a press on a row that
// turns into scrolling the list does not click the row.
//
// The wheel goes to the nearest WheelHandler above the graphic under the
// pointer.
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

// Pixels a press moves before it is a drag.
constexpr float kDragThreshold = 10;

class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void OnBeginDrag(const PointerEvent& /*event*/) {}
  virtual void OnDrag(const PointerEvent& /*event*/) {}
  virtual void OnEndDrag(const PointerEvent& /*event*/) {}
};

class WheelHandler {
 public:
  virtual ~WheelHandler() = default;
  // `notches`: x right, y away from the player.
  virtual void OnWheel(Vector2 /*notches*/) {}
};

}  // namespace eng
