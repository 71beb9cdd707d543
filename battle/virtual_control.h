#pragma once
// The on-screen stick with which the player steers the own aircraft. While
// the stick is held (its own press, or VirtualControlMgr placing it under the
// finger) and the press is MinLongDwonTime old, the handle follows the pointer
// inside a disc of radius maxRadius; the arrow "Dirction" sits on the rim and
// points the same way. The aircraft reads VirtualHandlePos once per frame.
// A pointer farther than 100 units beyond the stick's edges freezes the
// handle where it was; only a release re-centres it.
//
// Objects it expects (the battle HUD's template holds them):
//   "VirtualControlBorder"       Rect + Image: the touch area; the HUD adds
//                                VirtualControlMgr to it when it shows
//     "VirtualControl"           Rect (pivot at its centre) + Image +
//                                VirtualControl: the stick's border
//       "VirtualHandle"          Rect + Image: the handle
//       "Dirction"               Rect + Image: the arrow on the rim, drawn
//                                pointing up when unrotated
// The three images change only their alpha: 0.5 idle, 0.9 held.
#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/math/vector2.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"

namespace aero {

// The pointer both stick behaviours steer by, in screen pixels: the mouse
// position, or, while touches are present, the touch nearest the screen's
// bottom-left corner (of equal ones the first in the touch list).
eng::Vector2 StickPointerPosition();

// Whether the stick stays where it is (Root.IsFixRemote); true, the saved
// setting's default, while there is no root.
bool StickIsFixed();

class VirtualControl : public eng::CopyableComponent<VirtualControl, eng::Behaviour>,
                       public eng::PointerHandler {
 public:
  static constexpr const char* kTypeName = "VirtualControl";
  const char* TypeName() const override { return kTypeName; }

  static constexpr const char* kHandleChild = "VirtualHandle";
  static constexpr const char* kDirectionChild = "Dirction";
  static constexpr float kIdleAlpha = 0.5f;
  static constexpr float kHeldAlpha = 0.9f;
  // The pointer steers while at most this far beyond the stick's edges.
  static constexpr float kTouchMargin = 100.0f;
  // Local scale of a floating stick (a fixed one is drawn at 1).
  static constexpr float kFloatingScale = 0.8f;

  // The stick is held.
  bool isDwon = false;
  // Seconds a press must last before the handle follows the pointer.
  float MinLongDwonTime = 0.05f;
  // Engine time (seconds) of the last press.
  double downTime = 0;
  // How far the handle may travel from the centre, in the stick's local
  // units; (border width - handle width) / 2 from the start call on.
  float maxRadius = 10;
  eng::Ref<eng::UiRect> border;
  eng::Ref<eng::UiRect> handle;
  eng::Ref<eng::UiImage> handleImage;
  eng::Ref<eng::UiImage> borderImage;
  eng::Ref<eng::UiImage> directionImage;
  // The arrow's object.
  eng::Ref<eng::SceneObject> direction;
  // Size of the rectangle, centred on the stick, within which the pointer
  // steers; the border's size + (200, 200) from the start call on.
  eng::Vector2 touchArea{400, 400};

  void OnStart() override;
  void OnFrame() override;
  void OnPointerDown(const eng::PointerEvent& event) override;
  void OnPointerUp(const eng::PointerEvent& event) override;

  // Marks the stick held (alpha 0.9).
  void OnDown();
  // Releases the stick: handle back to the centre, alpha 0.5, arrow hidden.
  // Does nothing without a handle.
  void OnUp();

  // The handle's local offset (x, y) from the stick's centre; (0, 0) without
  // a handle and after a release. Its length never exceeds maxRadius.
  eng::Vector2 VirtualHandlePos() const;

 private:
  void SetAlpha(float alpha);
  void ShowDirection(bool on);
};

}  // namespace aero
