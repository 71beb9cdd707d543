#pragma once
// Pointer handling for the canvas, run in the frame loop's input step: turns
// this frame's raw input events (the mouse's primary button and every touch,
// in order) into pointer down, drag, up and click on UI objects, drags of
// scroll areas and wheel turns (see pointer_handler.h for the rules), and
// keeps the current selection: the control chosen by the last press, or none
// when that press hit no interactive control. Text events and Backspace go
// to the selected input field while it is interactive (ui_input_field.h). The host installs it once
// per frame loop:
//
//   eng::UiEvents::Install(host.loop());
#include "engine/math/vector2.h"

namespace eng {

class FrameLoop;
class SceneObject;
class UiGraphic;
class UiSelectable;

class UiEvents {
 public:
  // Adds the input-step hook and the UI's layout hook to the loop; a second
  // call for the same loop does nothing. The state (presses, selection) lives as long as the loop.
  static void Install(FrameLoop& loop);
  // True while the loop it was installed on lives.
  static bool Installed();

  static UiSelectable* currentSelection();
  static void SetSelection(UiSelectable* selectable);

  // The topmost visible raycast-target graphic at a screen point over every
  // canvas, or null.
  static UiGraphic* HitTest(Vector2 screenPoint);
  // The object a press at that point would go to, or null.
  static SceneObject* PressTarget(Vector2 screenPoint);
  // The object holding the press of a pointer, or null.
  static SceneObject* Pressed(int pointerId);
};

}  // namespace eng
