// The battle HUD as pixels: a headless screenshot of the HUD open over a
// flying own aircraft shows the 3-D view (sky, arena, aircraft) behind the
// canvas and the HUD's widgets over it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>

#include "battle/arena.h"
#include "battle/battle_types.h"
#include "battle/build_aircraft.h"
#include "battle/player_control.h"
#include "engine/assets/templates.h"
#include "engine/audio/audio_components.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/app.h"
#include "engine/render/image_codec.h"
#include "engine/render/material.h"
#include "engine/render/render_components.h"
#include "engine/render/renderer.h"
#include "engine/render/screen_capture.h"
#include "engine/render/sprites.h"
#include "net/player_data.h"
#include "shell/root.h"
#include "tests/battle/hud/hud_shot.h"
#include "tests/battle/hud_world.h"
#include "tests/support/fighter_record.h"

namespace aero::test {
namespace {

constexpr int kW = 1280, kH = 720;
constexpr int kOwnId = 1001;

class HudPictureTest : public HudWorld {
 protected:
  void SetUp() override {
    HudWorld::SetUp();
    eng::Sprites::SetFolder((SourceDir() / "assets" / "sprites").string());
    eng::RegisterRenderComponents();
    eng::RegisterPhysicsComponents();
    eng::RegisterAudioComponents();
    RegisterBattleTypes();
    eng::Material::SetFolder((SourceDir() / "assets" / "materials").string());
    eng::App::SetScreenSize(kW, kH);
    PlayerData::Instance().SetUserId(kOwnId);
  }
  void TearDown() override {
    eng::Sprites::SetFolder("");
    HudWorld::TearDown();
    eng::Material::SetFolder("");
    PlayerData::Instance().ResetForTest();
  }

  // Distinct colours in a rectangle of the picture, sampling every 4th pixel.
  static size_t Colours(const eng::Image& picture, int x0, int y0, int x1, int y1) {
    std::set<std::uint32_t> colours;
    for (int y = y0; y < y1; y += 4) {
      for (int x = x0; x < x1; x += 4) {
        colours.insert(std::uint32_t(picture.At(x, y, 0)) << 16 | picture.At(x, y, 1) << 8 |
                       picture.At(x, y, 2));
      }
    }
    return colours.size();
  }
};

TEST_F(HudPictureTest, HudOverAFlyingAircraftIsAPictureOfBoth) {
  Build();
  eng::Renderer::Install(host().loop());
  eng::PhysicsWorld::Install(host().loop());
  host().RunFrames(1);
  panels().ClosePanel("LoginPanel");  // long gone by the time of a fight
  // The fight's scene, as the fight start switches it on.
  Root* root = Root::instance.get();
  ASSERT_NE(root, nullptr);
  root->MainCamera->SetOwnActive(false);
  root->Environment->SetOwnActive(true);
  BuildArena(scene(), root->Environment.get());
  BuildCameraRig(scene());

  PlayerControl* own = BuildAircraft("Player", 5, 15, Fighter(kOwnId, {0, 400, 0}));
  ASSERT_NE(own, nullptr);
  eng::SceneObject* plane = &own->object();
  panels().OpenPanel<ControlPanel>("", {600, 0});
  host().RunFrames(1);
  ASSERT_NE(hud(), nullptr);
  own->StartMove(true);
  host().RunFrames(64);  // a second of flight; the camera follows
  ASSERT_TRUE(own->IsMove);
  EXPECT_NE(plane->transform().position().z, 0) << "the aircraft flies";

  const std::optional<eng::Image> picture = HudShot("battle_hud");
  ASSERT_TRUE(picture);
  ASSERT_EQ(picture->width, kW);
  ASSERT_EQ(picture->height, kH);
  // The middle of the screen, clear of the HUD's widgets, is the 3-D view:
  // sky, the aircraft and the arena, not one flat colour.
  EXPECT_GE(Colours(*picture, 420, 120, 860, 620), 4u) << "the 3-D view behind the HUD";
  // And the HUD over it: the full boost bar in its own colour, bottom middle.
  const int barY = kH - 1 - 46;  // rows run from the top; the bar is 46 px above the bottom
  const int r = picture->At(kW / 2 + 150, barY, 0), g = picture->At(kW / 2 + 150, barY, 1),
            b = picture->At(kW / 2 + 150, barY, 2);
  EXPECT_GT(b, 110) << "a blue fill";
  EXPECT_GT(b - r, 60);
  EXPECT_GT(b - g, 40);
}

}  // namespace
}  // namespace aero::test
