#pragma once
// The client scene on a headless host with the real battle HUD registered
// and its real template, for tests that open the HUD through the panel
// manager as the fight start does.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "battle/hud/control_panel.h"
#include "battle/hud/hud_types.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_slider.h"
#include "engine/ui/ui_text.h"
#include "tests/shell/shell_world.h"

namespace aero::test {

class HudWorld : public ShellWorld {
 protected:
  void SetUp() override {
    ShellWorld::SetUp();
    // The shell's tests use a stand-in HUD; these use the real one.
    std::ifstream in(SourceDir() / "assets" / "templates" / "ControlPanel.json");
    std::ostringstream json;
    json << in.rdbuf();
    WriteTemplate("ControlPanel", json.str());
    RegisterHudTypes();
  }
  void TearDown() override {
    ShellWorld::TearDown();
    PanelMgr::RegisterType<StubControlPanel>();
  }

  // Builds the scene, runs its first frame, then opens the HUD with
  // [fight seconds, fight mode] and runs the frame that shows it.
  void OpenHud(int fightSeconds = 600, int fightMode = 0) {
    Build();
    host().RunFrames(1);
    // The follow camera the fight's scene holds.
    eng::SceneObject* pivot = scene().Create("Pivot", scene().Create("AutoCamRig"));
    scene().Create("Camera", pivot)->Add<eng::Camera>();
    panels().OpenPanel<ControlPanel>("", {fightSeconds, fightMode});
    host().RunFrames(1);
    ASSERT_NE(hud(), nullptr);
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
    return image ? image->fillAmount() : -1.0f;
  }
  bool Shown(const std::string& path) {
    eng::SceneObject* node = Node(path);
    return node && node->ownActive();
  }
};

}  // namespace aero::test
