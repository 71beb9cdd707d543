#pragma once
// The click feedback of the UI: every press that selects a control (a button
// or another selectable) plays the click sound once at volume 0.5 through the
// object's audio source and, when a click effect is set, shows a copy of it at
// the press point for 0.5 s. A press is the primary mouse button going down
// this frame, or else exactly one touch that began this frame; two fingers
// make no click. Lives on a scene object that also carries an audio source.
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace aero {

class OnClickMgr : public eng::CopyableComponent<OnClickMgr, eng::Behaviour> {
 public:
  static constexpr const char* kTypeName = "OnClickMgr";
  const char* TypeName() const override { return kTypeName; }

  // Resource path of the click sound.
  static constexpr const char* kClickClipPath = "Music/Other/Click";
  static constexpr float kClickVolume = 0.5f;
  // Seconds a click effect copy stays.
  static constexpr double kEffectSeconds = 0.5;

  // The click sound, loaded at the start call (null when it cannot load).
  std::shared_ptr<const eng::AudioClip> ClickClip;
  // The click effect template, may be absent; its copies go under the same
  // parent as the template. In templates the property "OnClickEffect_UI" is
  // a path below this object (the effect is usually kept switched off).
  eng::Ref<eng::SceneObject> OnClickEffect_UI;

  void OnStart() override;
  void OnFrame() override;

 private:
  friend void RegisterPressHelperTypes();
  std::string effectPath_;  // from the template, resolved at the start call
};

}  // namespace aero
