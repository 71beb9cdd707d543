#pragma once
// The client scene as the app builds it, on a headless host, with fresh data
// and asset folders and a template folder holding the game's templates plus
// the test's own. Stand-ins for the panels above the shell (the start screen,
// the battle HUD) are registered under their names.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/templates.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/host/headless_host.h"
#include "engine/platform/android_bridge.h"
#include "engine/platform/app.h"
#include "engine/platform/http.h"
#include "engine/platform/paths.h"
#include "engine/platform/prefs.h"
#include "engine/ui/ui_events.h"
#include "engine/ui/ui_rect.h"
#include "shell/floating_tip.h"
#include "shell/panel_mgr.h"
#include "shell/scene_builder.h"
#include "tests/engine/platform/temp_folder.h"
#include "tests/support/source_tree.h"

namespace aero::test {

using eng::test::TempFolder;
using eng::test::WriteText;

inline std::filesystem::path SourceDir() {
  return SourceTree();
}

// Stand-in start screen: records its life cycle into `log`.
class StubLoginPanel : public PanelBase {
 public:
  static constexpr const char* kTypeName = "LoginPanel";
  const char* TypeName() const override { return kTypeName; }
  static inline std::vector<std::string>* log = nullptr;
  void Init(const PanelArgs&) override { Note("Init"); }
  void OnShowing() override {
    Note("OnShowing");
    RegisterMethod("AffirmUpdateVersion", [](const std::string&) { Note("AffirmUpdateVersion"); });
  }
  void OnClosing() override { Note("OnClosing"); }
  static void Note(const std::string& what) {
    if (log) log->push_back(what);
  }
};

// Stand-in battle HUD: only its being open matters to the shell.
class StubControlPanel : public PanelBase {
 public:
  static constexpr const char* kTypeName = "ControlPanel";
  const char* TypeName() const override { return kTypeName; }
};

class ShellWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(data_.path().empty());
    ASSERT_FALSE(assets_.path().empty());
    eng::Time::Reset();
    eng::Input::Reset();
    eng::App::ResetForTest();
    eng::AndroidBridge::ResetForTest();
    eng::Log::Clear();
    eng::Http::ResetSettings();
    eng::Paths::SetDataFolder(data_.str());
    eng::Prefs::Reload();
    eng::Paths::SetAssetFolder(assets_.str());
    SetFloatingTipHandler([this](const std::string& text) { tips.push_back(text); });

    const std::filesystem::path templates = assets_.path() / "templates";
    std::filesystem::create_directories(templates);
    for (const auto& entry :
         std::filesystem::directory_iterator(SourceDir() / "assets" / "templates")) {
      if (entry.path().extension() == ".json") {
        std::filesystem::copy_file(entry.path(), templates / entry.path().filename());
      }
    }
    WriteText(templates / "ControlPanel.json", R"({"name": "ControlPanel"})");
    eng::Templates::SetFolder(templates.string());
    WriteText(assets_.path() / "Channel.txt", "0");

    StubLoginPanel::log = &loginLog;
    PanelMgr::RegisterType<StubLoginPanel>();
    PanelMgr::RegisterType<StubControlPanel>();
  }

  void TearDown() override {
    host_.reset();
    scene_.reset();
    StubLoginPanel::log = nullptr;
    SetFloatingTipHandler(nullptr);
    eng::Templates::SetFolder("assets/templates");
    eng::Paths::SetAssetFolder("");
    eng::Paths::SetDataFolder("");
    eng::Prefs::Reload();
    eng::Http::ResetSettings();
    eng::AndroidBridge::ResetForTest();
    eng::App::ResetForTest();
  }

  // Builds the client scene; paced hosts for tests that wait for other threads.
  void Build(ClientSettings settings = {}, bool paced = false) {
    // Scenes and hosts nest: the last made goes first.
    host_.reset();
    scene_.reset();
    scene_ = std::make_unique<eng::Scene>();
    host_ =
        std::make_unique<eng::HeadlessHost>(*scene_, eng::HeadlessHost::Options{1.0 / 64, paced});
    made = BuildScene(*scene_, settings);
    eng::UiEvents::Install(host_->loop());
  }

  // A mouse click on the centre of `target`, then one frame.
  void Click(eng::SceneObject* target) {
    ASSERT_NE(target, nullptr);
    ASSERT_NE(eng::RectOf(*target), nullptr) << target->Path();
    const eng::Vector2 at = eng::RectOf(*target)->screenCenter();
    eng::Input::Queue({.kind = eng::InputEvent::Kind::MouseDown, .button = 0, .position = at});
    eng::Input::Queue({.kind = eng::InputEvent::Kind::MouseUp, .button = 0, .position = at});
    host_->RunFrames(1);
  }

  void WriteAsset(const std::string& name, const std::string& text) {
    WriteText(assets_.path() / name, text);
  }
  void WriteTemplate(const std::string& name, const std::string& json) {
    const std::filesystem::path file = assets_.path() / "templates" / (name + ".json");
    std::filesystem::create_directories(file.parent_path());
    WriteText(file, json);
    eng::Templates::ClearCache();
  }

  void PressKey(eng::Key key) {
    eng::InputEvent event{.kind = eng::InputEvent::Kind::KeyDown, .key = key, .position = {}};
    eng::Input::Queue(event);
    event.kind = eng::InputEvent::Kind::KeyUp;
    eng::Input::Queue(event);
  }

  eng::Scene& scene() { return *scene_; }
  eng::HeadlessHost& host() { return *host_; }
  PanelMgr& panels() { return *made.panelMgr; }

  ClientScene made;
  std::vector<std::string> loginLog;
  std::vector<std::string> tips;

 private:
  TempFolder data_;
  TempFolder assets_;
  std::unique_ptr<eng::Scene> scene_;
  std::unique_ptr<eng::HeadlessHost> host_;
};

}  // namespace aero::test
