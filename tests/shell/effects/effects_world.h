#pragma once
// A scene with a screen-space canvas and a camera on an unpaced headless host
// at 1/64 s frames (the fixed step too), rendering into the frame buffer, with
// the game's material folder; the effect types are registered.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/host/headless_host.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/app.h"
#include "engine/render/camera.h"
#include "engine/render/image_effect.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_rect.h"
#include "shell/effects/effect_types.h"
#include "tests/support/source_tree.h"

namespace aero::test {

inline std::filesystem::path EffectsSourceDir() {
  return SourceTree();
}

class EffectsWorld : public ::testing::Test {
 protected:
  static constexpr double kDt = 1.0 / 64;

  void SetUp() override {
    eng::Time::Reset();
    eng::Time::SetFixedStep(kDt);
    eng::App::ResetForTest();
    eng::App::SetScreenSize(800, 600);
    eng::Log::SetEcho(false);
    eng::Log::Clear();
    eng::Material::SetFolder((EffectsSourceDir() / "assets" / "materials").string());
    RegisterEffectTypes();
    // Effects that build on earlier frames are watched as a window shows them:
    // every frame drawn.
    eng::Renderer::Install(host.loop(), eng::DrawMode::EveryFrame);
    eng::PhysicsWorld::Install(host.loop());
    canvas = scene.Create("Canvas");
    canvas->Add<eng::UiCanvas>();
  }
  void TearDown() override {
    eng::Material::SetFolder("");
    eng::TemporaryBuffers::Clear();
    eng::App::ResetForTest();
    eng::Time::Reset();
    eng::Log::SetEcho(true);
  }

  // A UI object at screen point (x, y) with a rect of the size, pivot centred.
  eng::SceneObject* Place(const char* name, float x, float y, float w, float h) {
    eng::SceneObject* o = scene.Create(name, canvas);
    o->Add<eng::UiRect>()->SetSize({w, h});
    o->transform().SetPosition({x, y, 0});
    return o;
  }

  eng::Scene scene;
  eng::HeadlessHost host{scene, {.dt = kDt, .paced = false}};
  eng::SceneObject* canvas = nullptr;
};

}  // namespace aero::test
