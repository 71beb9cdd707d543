/*
 * Lifts and fades a floating tip in fixed steps. The start call places it, works out the height at
 * which it ends and copies its colours. A delayed call by name then sets the flag the step waits
 * for, and the step runs until it destroys the object.
 */
#include "shell/tips_up_move.h"

#include "engine/assets/component_registry.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/math/vector3.h"
#include "engine/platform/app.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"

namespace aero {
namespace {

eng::UiText* TextOf(const eng::SceneObject& tip) {
  eng::SceneObject* child = tip.Find("Text");
  return child ? child->Get<eng::UiText>() : nullptr;
}

}  // namespace

void TipsUpMove::OnCreate() {
  // The delayed call in OnStart uses this name, so the two strings must match.
  RegisterMethod("StartMove", [this](const std::string&) { StartMove(); });
}

void TipsUpMove::OnStart() {
  transform().SetLocalPosition({0, 300, 0});
  const eng::UiRect* rect = eng::RectOf(object());
  const float height = rect ? rect->height() : 0;
  // A screen height of 1080 and a tip 120 high give 600.
  topLimit = (static_cast<float>(eng::App::ScreenHeight()) + height) * 0.5f;
  DelayCall("StartMove", kRestSeconds);
  if (const auto* image = object().Get<eng::UiImage>()) bgColor = image->color();
  if (const eng::UiText* text = TextOf(object())) textColor = text->color();
}

void TipsUpMove::StartMove() {
  isMoving = true;
}

void TipsUpMove::OnFixedStep() {
  if (!isMoving || destroyRequested()) return;
  const eng::Vector3 at = transform().localPosition();
  if (at.y > topLimit) {
    eng::Destroy(&object());
    return;
  }
  const float dt = static_cast<float>(eng::Time::FixedStep());
  // Falls from 0.5 to about 0.3 in the first 0.4 s of rising, then stays there.
  if (rate > 0.3f) rate -= 0.5f * dt;
  // Fades faster in the upper half of its climb; alpha may go below 0.
  const float fade = at.y > topLimit * 0.5f ? 0.6f : 0.2f;
  bgColor.a -= fade * dt;
  textColor.a -= fade * dt;
  if (auto* image = object().Get<eng::UiImage>()) image->SetColor(bgColor);
  if (eng::UiText* text = TextOf(object())) text->SetColor(textColor);
  // Adds topLimit * dt * rate to the height: 600, 0.02 and 0.5 give 6 units for the step.
  transform().SetLocalPosition(
      eng::Vector3::Lerp(at, eng::Vector3{at.x, at.y + topLimit, 0}, dt * rate));
}

void TipsUpMove::Register() {
  eng::ComponentRegistry::Instance().Register<TipsUpMove>(kTypeName);
}

}  // namespace aero
