#pragma once
// The client scene on a headless host with the real battle HUD registered
// and its real template, for tests that open the HUD through the panel
// manager as the fight start does.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "battle/hud/control_panel.h"
#include "battle/hud/hud_types.h"
#include "battle/stick_types.h"
#include "engine/assets/component_registry.h"
#include "engine/audio/audio_components.h"
#include "engine/audio/audio_output.h"
#include "engine/audio/audio_source.h"
#include "engine/platform/paths.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_slider.h"
#include "engine/ui/ui_text.h"
#include "shell/long_mouse_down.h"
#include "tests/battle/real_hud.h"
#include "tests/shell/shell_world.h"

namespace aero::test {

class HudWorld : public ShellWorld {
 protected:
  void SetUp() override {
    ShellWorld::SetUp();
    // The shell's tests use a stand-in HUD; these use the real one.
    PrepareRealHud(SourceDir(), [this](const std::string& name, const std::string& json) {
      WriteTemplate(name, json);
    });
  }
  void TearDown() override {
    ShellWorld::TearDown();
    PanelMgr::RegisterType<StubControlPanel>();
  }

  // Builds the scene, runs its first frame, then opens the HUD with
  // [fight seconds, fight mode] and runs the frame that shows it.
  void OpenHud(int fightSeconds = 600, int fightMode = 0) {
    Build();
    // The app's services give the scene root its music source.
    made.root->object().Add<eng::AudioSource>()->SetLoop(true);
    host().RunFrames(1);
    // The follow camera the fight's scene holds.
    BuildCameraRig(scene());
    panels().OpenPanel<ControlPanel>("", {fightSeconds, fightMode});
    host().RunFrames(1);
    ASSERT_NE(hud(), nullptr);
  }

  // Clips played so far on the object `object`, in order.
  static std::vector<std::string> PlayedOn(const std::string& object) {
    std::vector<std::string> clips;
    for (const eng::AudioPlay& play : eng::AudioOutput::Instance().played()) {
      if (play.object == object) clips.push_back(play.clip);
    }
    return clips;
  }

  ControlPanel* hud() { return ControlPanel::instance.get(); }
  eng::SceneObject* Node(const std::string& path) {
    eng::SceneObject* root = hud() ? hud()->skinRoot.get() : nullptr;
    return root ? root->Find(path) : nullptr;
  }
  std::string Text(const std::string& path) {
    eng::SceneObject* node = Node(path);
    eng::UiText* text = node ? node->Get<eng::UiText>() : nullptr;
    return text ? text->text() : "(no text at " + path + ")";
  }
  eng::UiImage* Image(const std::string& path) {
    eng::SceneObject* node = Node(path);
    return node ? node->Get<eng::UiImage>() : nullptr;
  }
  float Fill(const std::string& path) {
    eng::UiImage* image = Image(path);
    return image ? image->fillFraction() : -1.0f;
  }
  bool Shown(const std::string& path) {
    eng::SceneObject* node = Node(path);
    return node && node->ownActive();
  }
};

}  // namespace aero::test
