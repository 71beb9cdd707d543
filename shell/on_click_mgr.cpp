/*
 * Gives a sound and a short-lived effect when a press finds a control selected. OnStart loads the
 * clip and resolves the effect path; OnFrame then checks press, selection, sound and effect in
 * that order, and a missing sound does not hold back the effect.
 */
#include "shell/on_click_mgr.h"

#include "engine/audio/audio_source.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/ui/ui_events.h"

namespace aero {
namespace {

// This frame's press: the primary mouse button going down, or else exactly
// one touch on the screen in the frame it began. Sets `at` to the press point.
bool PressThisFrame(eng::Vector2& at) {
  if (eng::Input::ButtonPressed(0)) {
    at = eng::Input::PointerPosition();
    return true;
  }
  // A second finger landing while the first is held makes the count 2, so it is no press.
  if (eng::Input::TouchCount() != 1) return false;
  const eng::Touch touch = eng::Input::TouchAt(0);
  if (touch.phase != eng::TouchState::Down) return false;
  at = touch.position;
  return true;
}

}  // namespace

void OnClickMgr::OnStart() {
  ClickClip = eng::AudioClip::Load(kClickClipPath);
  // An effect that is already assigned takes precedence over the path.
  if (!effectPath_.empty() && !OnClickEffect_UI) {
    OnClickEffect_UI = object().Find(effectPath_);
    if (!OnClickEffect_UI) eng::Log::Error("OnClickMgr: no click effect at " + effectPath_);
  }
}

void OnClickMgr::OnFrame() {
  eng::Vector2 at;
  if (!PressThisFrame(at)) return;
  if (!eng::UiEvents::currentSelection()) return;
  if (auto* source = object().Get<eng::AudioSource>()) {
    if (ClickClip) source->PlayOnce(ClickClip, kClickVolume);
  } else {
    eng::Log::Error("OnClickMgr: no audio source on " + object().Path());
  }
  const eng::SceneObject* effect = OnClickEffect_UI.get();
  if (!effect) return;
  eng::Scene& scene = eng::Scene::Current();
  eng::SceneObject* copy =
      scene.Copy(*effect, eng::Vector3{at.x, at.y, 0}, eng::Quaternion::Identity(), nullptr);
  if (!copy) return;
  copy->SetParent(effect->parent(), true);
  copy->SetOwnActive(true);
  // Each copy has its own timer, so quick presses can show several effects at once.
  scene.Destroy(copy, kEffectSeconds);
}

}  // namespace aero
