#pragma once
// The virtual stick as the battle HUD holds it: the test template "StickArea"
// (the area "VirtualControlBorder" with the stick "VirtualControl", its
// "VirtualHandle" and "Dirction") on a canvas of an unpaced headless host with
// the UI's pointer handling, a scene root for the fixed-stick setting, and
// helpers that queue touches and mouse input. The area's centre is at screen
// (250, 250); the stick is 200 wide with an 80 wide handle, so its handle may
// travel 60 units and the pointer steers within 200 of the centre.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "battle/stick_types.h"
#include "battle/virtual_control.h"
#include "battle/virtual_control_mgr.h"
#include "engine/assets/templates.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/host/headless_host.h"
#include "engine/platform/app.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_events.h"
#include "shell/root.h"
#include "tests/support/source_tree.h"

namespace aero::test {

inline std::filesystem::path BattleTestData() {
  return SourceTree() / "tests/battle/data";
}

class StickFixture : public ::testing::Test {
 protected:
  static constexpr eng::Vector2 kCenter{250, 250};

  void SetUp() override {
    eng::Time::Reset();
    eng::Input::Reset();
    eng::App::ResetForTest();
    eng::App::SetScreenSize(1280, 720);
    eng::Log::Clear();
    eng::RegisterUiComponents();
    RegisterStickAndCameraTypes();
    eng::Templates::SetFolder((BattleTestData() / "templates").string());
    eng::Templates::ClearCache();
    eng::UiEvents::Install(host.loop());
    // The root carries the setting only; its own start-up never runs here.
    rootHolder = scene.Create("Root");
    rootHolder->SetOwnActive(false);
    Root::instance = rootHolder->Add<Root>();
    canvas = scene.Create("Canvas");
    canvas->Add<eng::UiCanvas>();
  }

  void TearDown() override {
    Root::instance.reset();
    eng::Input::Reset();
    eng::Templates::SetFolder("assets/templates");
    eng::Templates::ClearCache();
  }

  // Builds the area and adds the area's behaviour as the HUD does when it
  // shows; the start calls run in the next frame.
  void Open(bool fixedStick) {
    Root::instance->IsFixRemote = fixedStick;
    areaObject = eng::Templates::Copy("StickArea", canvas);
    ASSERT_NE(areaObject, nullptr);
    areaObject->transform().SetPosition({kCenter.x, kCenter.y, 0});
    mgr = areaObject->Add<VirtualControlMgr>();
    stickObject = areaObject->Find("VirtualControl");
    ASSERT_NE(stickObject, nullptr);
    stick = stickObject->Get<VirtualControl>();
    handle = stickObject->Find("VirtualHandle");
    arrow = stickObject->Find("Dirction");
    host.RunFrames(1);
  }

  void Queue(eng::InputEvent::Kind kind, int id, eng::Vector2 at) {
    eng::Input::Queue({.kind = kind, .key = eng::Key::Unknown, .button = id, .position = at});
  }
  void TouchDown(int finger, eng::Vector2 at) {
    Queue(eng::InputEvent::Kind::TouchDown, finger, at);
  }
  void TouchMove(int finger, eng::Vector2 at) {
    Queue(eng::InputEvent::Kind::TouchMove, finger, at);
  }
  void TouchUp(int finger, eng::Vector2 at) { Queue(eng::InputEvent::Kind::TouchUp, finger, at); }
  void Frames(int n) { host.RunFrames(n); }

  eng::Vector2 HandlePos() const { return stick ? stick->VirtualHandlePos() : eng::Vector2{}; }
  float Alpha(const eng::SceneObject* o) const { return o->Get<eng::UiImage>()->color().a; }

  eng::Scene scene;
  eng::HeadlessHost host{scene, {.dt = 1.0 / 64, .paced = false}};
  eng::SceneObject* rootHolder = nullptr;
  eng::SceneObject* canvas = nullptr;
  eng::SceneObject* areaObject = nullptr;
  eng::SceneObject* stickObject = nullptr;
  eng::SceneObject* handle = nullptr;
  eng::SceneObject* arrow = nullptr;
  eng::Ref<VirtualControl> stick;
  eng::Ref<VirtualControlMgr> mgr;
};

}  // namespace aero::test
