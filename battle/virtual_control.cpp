/*
 * Turns a held pointer into a handle offset that others read back from the handle's own position.
 * A press only records its time and raises the alpha; the per-frame call then waits out the delay,
 * converts the pointer to the stick's local space, limits it and moves handle and arrow. A release
 * undoes all of this.
 */
#include "battle/virtual_control.h"

#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "shell/long_mouse_down.h"
#include "shell/root.h"

namespace aero {

eng::Vector2 StickPointerPosition() {
  eng::Vector2 at = eng::Input::PointerPosition();
  const int count = eng::Input::TouchCount();
  float nearest = 0;
  for (int i = 0; i < count; ++i) {
    const eng::Vector2 position = eng::Input::TouchAt(i).position;
    // The first touch must be taken unconditionally, since no squared length is below the initial
    // 0. Touches at (900, 100) and (200, 150) compare as 820000 and 62500, so the second wins.
    if (i == 0 || position.LengthSquared() < nearest) {
      nearest = position.LengthSquared();
      at = position;
    }
  }
  return at;
}

bool StickIsFixed() {
  const Root* root = Root::instance.get();
  return root ? root->IsFixRemote : true;
}

void VirtualControl::OnStart() {
  border = eng::RectOf(object());
  eng::SceneObject* handleObject = object().Find(kHandleChild);
  eng::SceneObject* directionObject = object().Find(kDirectionChild);
  handle = handleObject ? eng::RectOf(*handleObject) : nullptr;
  direction = directionObject;
  handleImage = handleObject ? handleObject->Get<eng::UiImage>() : nullptr;
  directionImage = directionObject ? directionObject->Get<eng::UiImage>() : nullptr;
  borderImage = object().Get<eng::UiImage>();
  if (!border || !handle || !direction) {
    eng::Log::Error(
        "VirtualControl: the stick needs a Rect and the children \"VirtualHandle\" "
        "and \"Dirction\" (" +
        object().Path() + ")");
  }
  SetAlpha(kIdleAlpha);
  ShowDirection(false);
  // Keeps the handle's edge inside the border: widths of 200 and 80 give a radius of 60.
  if (border && handle) maxRadius = (border->width() - handle->width()) / 2;
  if (border) touchArea = border->size() + eng::Vector2{2 * kTouchMargin, 2 * kTouchMargin};
  const float scale = StickIsFixed() ? 1.0f : kFloatingScale;
  transform().SetLocalScale({scale, scale, scale});
}

void VirtualControl::OnPointerDown(const eng::PointerEvent& /*event*/) {
  OnDown();
}

void VirtualControl::OnPointerUp(const eng::PointerEvent& /*event*/) {
  OnUp();
}

void VirtualControl::OnDown() {
  isDwon = true;
  downTime = eng::Time::Now();
  SetAlpha(kHeldAlpha);
}

void VirtualControl::OnUp() {
  if (!handle) return;
  isDwon = false;
  handle->transform().SetLocalPosition(eng::Vector3::Zero());
  SetAlpha(kIdleAlpha);
  ShowDirection(false);
}

void VirtualControl::OnFrame() {
  if (!isDwon || !eng::Time::HasPassed(downTime, MinLongDwonTime)) return;
  if (!border) return;
  eng::Vector2 p = border->ScreenToLocal(StickPointerPosition());
  // Returning here leaves handle and arrow as they were, and the stick stays held.
  if (!LongMouseDown::PosIsInSize(p, touchArea)) return;
  // With a radius of 60, a pointer at (90, 120) has length 150 and becomes (36, 48).
  if (p.Length() > maxRadius) p = p.Normalized() * maxRadius;
  // The exact centre has no direction to normalize or to turn the arrow to, so the last placing
  // stays.
  if (p == eng::Vector2::Zero()) return;
  if (direction) {
    if (!direction->ownActive()) direction->SetOwnActive(true);
    // The arrow sits at half the border's width however small the offset: for (30, 40) and a width
    // of 200 it goes to (60, 80).
    direction->transform().SetLocalPosition(
        eng::Vector3::FromVector2(p.Normalized() * (border->width() / 2)));
    const float angle = eng::Vector2::SignedAngle(eng::Vector2::Up(), p);
    direction->transform().SetRotation(eng::Quaternion::Euler(0, 0, angle));
  }
  if (handle) handle->transform().SetLocalPosition({p.x, p.y, 0});
}

eng::Vector2 VirtualControl::VirtualHandlePos() const {
  if (!handle) return eng::Vector2::Zero();
  return handle->transform().localPosition().ToVector2();
}

void VirtualControl::SetAlpha(float alpha) {
  for (const eng::Ref<eng::UiImage>& image : {handleImage, directionImage, borderImage}) {
    if (!image) continue;
    eng::Color color = image->color();
    color.a = alpha;
    image->SetColor(color);
  }
}

void VirtualControl::ShowDirection(bool on) {
  if (direction && direction->ownActive() != on) direction->SetOwnActive(on);
}

}  // namespace aero
