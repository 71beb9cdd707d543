#pragma once
// The lobby's settings (on the Panel layer): the music volume slider, the
// free / locked camera pair (always opposite), inverted pitch and the
// floating virtual stick. Every change applies at once to the scene root's
// flags or the audio mixer's "MixerVolume" and is saved; each showing
// restores the controls from the saved settings after the listeners are
// wired, so a restored change runs its handler once. Closing shows the
// lobby's match buttons again. Main thread only.
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "shell/panel_base.h"

namespace eng {
class AudioMixer;
class UiSlider;
class UiToggle;
}  // namespace eng

namespace aero {

class SetPanel : public PanelBase {
 public:
  static constexpr const char* kTypeName = "SetPanel";
  const char* TypeName() const override { return kTypeName; }

  // The slider's low end, where the volume becomes silence.
  static constexpr float kSilentSlider = -8.0f;
  static constexpr float kSilentDb = -80.0f;

  // Slider value -> decibels: value x 3, exactly -24 dB -> -80 (silence).
  static float SliderToDb(float value);
  // Saved decibels -> slider value: -80 -> -8, else v / 3.
  static float DbToSlider(float db);

  // The open settings panel, set by Init; absent once it is closed.
  static inline eng::Ref<SetPanel> instance;

  eng::Ref<eng::SceneObject> skinRoot;
  eng::Ref<eng::AudioMixer> audioMixer;
  eng::Ref<eng::UiSlider> musicSlider;
  eng::Ref<eng::UiToggle> freeToggle;
  eng::Ref<eng::UiToggle> lockToggle;
  eng::Ref<eng::UiToggle> turnYToggle;
  eng::Ref<eng::UiToggle> remoteToggle;

  void Init(const PanelArgs& args) override;
  void OnShowing() override;
  void OnClosing() override;
  void OnClosed() override;

  void OnSetPanelCloseBtn();
  void OnMusicSlider(float value);
  void OnFreeToggle();
  void OnLockToggle();
  void OnTurnYToggle();
  void OnRemoteToggle();

  // The value-changed listeners: each only calls its handler.
  void OnMusicSliderChanged(float value);
  void OnFreeToggleChanged(bool on);
  void OnLockToggleChanged(bool on);
  void OnTurnYToggleChanged(bool on);
  void OnRemoteToggleChanged(bool on);

 private:
  void WireListeners();
  void RestoreSaved();
};

}  // namespace aero
