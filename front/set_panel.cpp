/*
 * Keeps the settings controls, the scene root's flags, the mixer and the saved preferences in
 * step. OnShowing looks up the widgets, wires the listeners and then restores the saved values, so
 * a restored value takes the same path as a player's change: listener, handler, then live state
 * and preference. The toggle handlers read the widgets themselves, and a missing mixer or scene
 * root is skipped while the preference is still written.
 */
#include "front/set_panel.h"

#include <string>
#include <string_view>

#include "engine/audio/audio_mixer.h"
#include "engine/core/log.h"
#include "engine/platform/prefs.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_slider.h"
#include "engine/ui/ui_toggle.h"
#include "front/main_panel.h"
#include "shell/root.h"

namespace aero {
namespace {

// Null covers both a missing object and an object without a T; the error is logged and the caller
// goes on without that control.
template <class T>
T* Widget(eng::SceneObject& root, std::string_view path) {
  eng::SceneObject* found = root.Find(path);
  T* widget = found ? found->Get<T>() : nullptr;
  if (!widget) eng::Log::Error("settings: template has no \"" + std::string(path) + "\"");
  return widget;
}

// A missing toggle counts as unchecked.
bool Checked(const eng::Ref<eng::UiToggle>& toggle) {
  const eng::UiToggle* widget = toggle.get();
  return widget && widget->checked();
}

void Check(const eng::Ref<eng::UiToggle>& toggle, bool on) {
  if (eng::UiToggle* widget = toggle.get()) widget->SetChecked(on);
}

Root* SceneRoot() {
  return Root::instance.get();
}

// The lobby hid its three match buttons when it opened the settings.
void ShowLobbyMatchButtons() {
  MainPanel* lobby = MainPanel::instance.get();
  if (!lobby) return;
  for (const eng::Ref<eng::UiButton>* button :
       {&lobby->MatchBtn1, &lobby->MatchBtn2, &lobby->MatchBtn3}) {
    if (eng::UiButton* b = button->get()) b->object().SetOwnActive(true);
  }
}

}  // namespace

// The slider's low end gives -8 x 3 = -24, which becomes -80, while -7 gives -21. The exact
// comparison works because a float holds these values exactly.
float SetPanel::SliderToDb(float value) {
  const float db = value * 3.0f;
  return db == -24.0f ? kSilentDb : db;
}

// The silent level needs its own case: -80 / 3 would be about -26.7, far below the slider's low
// end of -8.
float SetPanel::DbToSlider(float db) {
  return db == kSilentDb ? kSilentSlider : db / 3.0f;
}

void SetPanel::Init(const PanelArgs& args) {
  PanelBase::Init(args);
  layer = PanelLayer::Panel;
  instance = this;
}

void SetPanel::OnShowing() {
  PanelBase::OnShowing();
  skinRoot = skin;
  eng::SceneObject* root = skinRoot.get();
  if (!root) return;
  if (eng::UiButton* close = Widget<eng::UiButton>(*root, "CloseBtn")) {
    eng::Ref<SetPanel> self(this);
    close->AddClickListener([self] {
      if (SetPanel* panel = self.get()) panel->OnSetPanelCloseBtn();
    });
  }
  if (Root* sceneRoot = SceneRoot()) {
    audioMixer = sceneRoot->audiomixer;
  } else {
    eng::Log::Error("settings: no scene root");
  }
  musicSlider = Widget<eng::UiSlider>(*root, "MusicSlider");
  freeToggle = Widget<eng::UiToggle>(*root, "FreeToggle");
  lockToggle = Widget<eng::UiToggle>(*root, "LockToggle");
  turnYToggle = Widget<eng::UiToggle>(*root, "TurnYToggle");
  remoteToggle = Widget<eng::UiToggle>(*root, "RemoteToggle");
  WireListeners();
  RestoreSaved();
}

void SetPanel::OnClosing() {
  PanelBase::OnClosing();
  ShowLobbyMatchButtons();
}

void SetPanel::OnClosed() {
  PanelBase::OnClosed();
  // A later panel may have set instance in its own Init; clearing it without this test would drop
  // that one.
  if (instance.get() == this) instance = nullptr;
}

void SetPanel::WireListeners() {
  eng::Ref<SetPanel> self(this);
  if (eng::UiSlider* slider = musicSlider.get()) {
    slider->AddValueChangedListener([self](float value) {
      if (SetPanel* panel = self.get()) panel->OnMusicSliderChanged(value);
    });
  }
  auto wire = [&self](const eng::Ref<eng::UiToggle>& toggle, void (SetPanel::*method)(bool)) {
    if (eng::UiToggle* widget = toggle.get()) {
      widget->AddValueChangedListener([self, method](bool on) {
        if (SetPanel* panel = self.get()) (panel->*method)(on);
      });
    }
  };
  wire(freeToggle, &SetPanel::OnFreeToggleChanged);
  wire(lockToggle, &SetPanel::OnLockToggleChanged);
  wire(turnYToggle, &SetPanel::OnTurnYToggleChanged);
  wire(remoteToggle, &SetPanel::OnRemoteToggleChanged);
}

void SetPanel::RestoreSaved() {
  // A key that was never saved leaves its control as it is.
  if (eng::Prefs::Has(Root::kVolumeKey)) {
    if (eng::UiSlider* slider = musicSlider.get()) {
      slider->SetValue(DbToSlider(eng::Prefs::ReadFloat(Root::kVolumeKey)));
    }
  }
  if (eng::Prefs::Has(Root::kLockCameraKey)) {
    // Only one of the pair is checked here; its handler unchecks the other.
    if (eng::Prefs::ReadInt(Root::kLockCameraKey) != 0) {
      Check(lockToggle, true);
    } else {
      Check(freeToggle, true);
    }
  }
  if (eng::Prefs::Has(Root::kTurnYKey))
    Check(turnYToggle, eng::Prefs::ReadInt(Root::kTurnYKey) != 0);
  if (eng::Prefs::Has(Root::kFixRemoteKey))
    Check(remoteToggle, eng::Prefs::ReadInt(Root::kFixRemoteKey) != 0);
}

void SetPanel::OnSetPanelCloseBtn() {
  Close();
}

void SetPanel::OnMusicSlider(float value) {
  const float db = SliderToDb(value);
  if (eng::AudioMixer* mixer = audioMixer.get()) mixer->SetFloat(eng::AudioMixer::kOutputLevel, db);
  // The saved value is in decibels, after the silence mapping, so restoring it must go through
  // DbToSlider.
  eng::Prefs::WriteFloat(Root::kVolumeKey, db);
}

void SetPanel::OnFreeToggle() {
  const bool free = Checked(freeToggle);
  if (Root* root = SceneRoot()) root->isLockCamera = !free;
  eng::Prefs::WriteInt(Root::kLockCameraKey, free ? 0 : 1);
  // Switching free on while lock is on: both read true, so lock is set to false. That change runs
  // OnLockToggle, which finds free true and locked false, already opposite, and the exchange ends
  // there.
  if (Checked(lockToggle) == free) Check(lockToggle, !free);
}

void SetPanel::OnLockToggle() {
  const bool locked = Checked(lockToggle);
  if (Root* root = SceneRoot()) root->isLockCamera = locked;
  eng::Prefs::WriteInt(Root::kLockCameraKey, locked ? 1 : 0);
  if (Checked(freeToggle) == locked) Check(freeToggle, !locked);
}

void SetPanel::OnTurnYToggle() {
  const bool on = Checked(turnYToggle);
  eng::Prefs::WriteInt(Root::kTurnYKey, on ? 1 : 0);
  if (Root* root = SceneRoot()) root->IsTurnY = on;
}

void SetPanel::OnRemoteToggle() {
  const bool floating = Checked(remoteToggle);
  // The preference and the flag have opposite senses: a checked toggle saves 1 for floating and
  // sets IsFixRemote to false.
  eng::Prefs::WriteInt(Root::kFixRemoteKey, floating ? 1 : 0);
  if (Root* root = SceneRoot()) root->IsFixRemote = !floating;
}

void SetPanel::OnMusicSliderChanged(float value) {
  OnMusicSlider(value);
}
void SetPanel::OnFreeToggleChanged(bool /*on*/) {
  OnFreeToggle();
}
void SetPanel::OnLockToggleChanged(bool /*on*/) {
  OnLockToggle();
}
void SetPanel::OnTurnYToggleChanged(bool /*on*/) {
  OnTurnYToggle();
}
void SetPanel::OnRemoteToggleChanged(bool /*on*/) {
  OnRemoteToggle();
}

}  // namespace aero
