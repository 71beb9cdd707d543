// The plane markers as pixels: a headless screenshot of the HUD in a fight
// shows the enemy's mark, the friend's mark and the gun reticle where their
// aircraft stand on screen, over the 3-D view.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "battle/arena.h"
#include "engine/platform/app.h"
#include "engine/render/image_codec.h"
#include "engine/render/renderer.h"
#include "engine/render/screen_capture.h"
#include "engine/render/sprites.h"
#include "tests/battle/hud/hud_shot.h"
#include "tests/battle/hud_fight.h"

namespace aero::test {
namespace {

constexpr int kW = 1280, kH = 720;

class HudMarkerPictureTest : public HudFight {
 protected:
  void SetUp() override {
    HudFight::SetUp();
    eng::App::SetScreenSize(kW, kH);
    eng::Sprites::SetFolder((SourceDir() / "assets" / "sprites").string());
  }
  void TearDown() override {
    eng::Sprites::SetFolder("");
    HudFight::TearDown();
  }

  // True when some pixel within `radius` of the screen point (pixels from
  // the bottom left) is within 40 of the colour on every channel.
  static bool ColourNear(const eng::Image& picture, eng::Vector3 screen, int radius, int r, int g,
                         int b) {
    const int cx = static_cast<int>(screen.x);
    const int cy = kH - 1 - static_cast<int>(screen.y);
    for (int y = cy - radius; y <= cy + radius; ++y) {
      for (int x = cx - radius; x <= cx + radius; ++x) {
        if (x < 0 || y < 0 || x >= kW || y >= kH) continue;
        if (std::abs(picture.At(x, y, 0) - r) < 40 && std::abs(picture.At(x, y, 1) - g) < 40 &&
            std::abs(picture.At(x, y, 2) - b) < 40) {
          return true;
        }
      }
    }
    return false;
  }

  // How many of 8 points on a circle of radius 28 (the reticle's ring)
  // around the screen point have a near-white pixel within 2 pixels.
  static int WhiteOnRing(const eng::Image& picture, eng::Vector3 screen) {
    int hits = 0;
    for (int i = 0; i < 8; ++i) {
      const double a = i * 3.14159265358979323846 / 4;
      const eng::Vector3 at{screen.x + static_cast<float>(28 * std::cos(a)),
                            screen.y + static_cast<float>(28 * std::sin(a)), 0};
      if (ColourNear(picture, at, 2, 255, 255, 255)) ++hits;
    }
    return hits;
  }
};

TEST_F(HudMarkerPictureTest, EnemyAndFriendMarksAndTheReticleShowWhereTheAircraftAre) {
  const eng::Vector3 enemyAt = Ahead(-40, 10, 250);
  const eng::Vector3 friendAt = Ahead(90, -20, 260);
  OpenFight({{201, 2, enemyAt}, {301, 1, friendAt}});
  eng::Renderer::Install(host().loop());
  panels().ClosePanel("LoginPanel");
  Root* root = made.root.get();
  root->MainCamera->SetOwnActive(false);
  root->Environment->SetOwnActive(true);
  BuildArena(scene(), root->Environment.get());
  LockCameraAtNose();
  // The camera sits inside the own aircraft: its model would fill the view.
  own->object().Find("Graph/Model")->SetOwnActive(false);
  host().RunFrames(2);
  ASSERT_EQ(AimId(), 201);
  ASSERT_EQ(LockId(), 201);

  const std::optional<eng::Image> picture = HudShot("battle_hud_markers");
  ASSERT_TRUE(picture);

  eng::Camera* camera = own->ThirdCamera.get();
  const eng::Vector3 enemy = camera->WorldToScreen(enemyAt);
  const eng::Vector3 friendly = camera->WorldToScreen(friendAt);
  // The locked enemy shows the red lock mark, the friend its green mark.
  EXPECT_TRUE(ColourNear(*picture, enemy, 16, 255, 40, 40)) << "lock mark";
  EXPECT_TRUE(ColourNear(*picture, friendly, 16, 90, 230, 130)) << "friendly mark";
  EXPECT_FALSE(ColourNear(*picture, friendly, 16, 255, 40, 40)) << "no lock on a friend";
  // The reticle's white ring around the gun target.
  EXPECT_GE(WhiteOnRing(*picture, enemy), 7) << "aim reticle";
  EXPECT_LE(WhiteOnRing(*picture, friendly), 1) << "no reticle on the friend";
}

}  // namespace
}  // namespace aero::test
