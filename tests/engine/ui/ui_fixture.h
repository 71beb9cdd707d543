#pragma once
// A scene with a canvas on an unpaced headless host with the UI's pointer
// handling installed, and helpers that build widgets and queue pointer input.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/host/headless_host.h"
#include "engine/platform/app.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_events.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "tests/support/process_state.h"

namespace eng::test {

class UiFixture : public ::testing::Test {
 protected:
  UiFixture() {
    eng::test::ResetProcessState();
    Input::Reset();
    App::SetScreenSize(800, 600);
    UiEvents::Install(host.loop());
    canvas = scene.Create("Canvas");
    canvas->Add<UiCanvas>();
  }
  ~UiFixture() override { Input::Reset(); }

  // A UI object centred at a screen point (the canvas's centre is (400, 300)).
  SceneObject* Element(const std::string& name, Vector2 center, Vector2 size,
                       SceneObject* parent = nullptr) {
    SceneObject* o = scene.Create(name, parent ? parent : canvas);
    o->Add<UiRect>()->SetSize(size);
    o->transform().SetPosition({center.x, center.y, 0});
    return o;
  }
  // An image with a button on it.
  UiButton* Button(const std::string& name, Vector2 center, Vector2 size = {100, 40},
                   SceneObject* parent = nullptr) {
    SceneObject* o = Element(name, center, size, parent);
    o->Add<UiImage>();
    return o->Add<UiButton>();
  }

  void MouseDown(Vector2 p) { Input::Queue({InputEvent::Kind::MouseDown, Key::Unknown, 0, p}); }
  void MouseMove(Vector2 p) { Input::Queue({InputEvent::Kind::MouseMove, Key::Unknown, 0, p}); }
  void MouseUp(Vector2 p) { Input::Queue({InputEvent::Kind::MouseUp, Key::Unknown, 0, p}); }
  void Tap(Vector2 p) {
    MouseDown(p);
    MouseUp(p);
    host.RunFrames(1);
  }

  Scene scene;
  HeadlessHost host{scene, {.dt = 1.0 / 64, .paced = false}};
  SceneObject* canvas = nullptr;
};

}  // namespace eng::test
