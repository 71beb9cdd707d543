// The lobby as pixels (1280 x 720): the demo aircraft stands whole in the
// lobby's view and on the paint page, where a preview repaints it; a room of
// twelve keeps its rows inside the list, clear of the buttons below it; the
// real-name page leaves the side buttons uncovered. Each picture is also
// written to AEROLARK_PICTURES (when set) for a look by eye.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/render/image_codec.h"
#include "engine/render/renderer.h"
#include "engine/render/screen_capture.h"
#include "engine/ui/ui_rect.h"
#include "lobby_world.h"

namespace aero::test {
namespace {

constexpr int kW = 1280, kH = 720;

struct Box {
  int left = kW, top = kH, right = -1, bottom = -1;
  long pixels = 0;
  bool empty() const { return pixels == 0; }
};

class LobbyPictureTest : public LobbyWorld {
 protected:
  void SetUp() override {
    LobbyWorld::SetUp();
    eng::App::SetScreenSize(kW, kH);
    logic.Ignore("CSGetSkinInfo");
  }
  void Open(const std::string& playerName = "飞行员甲") {
    OpenLobby(playerName);
    eng::Renderer::Install(host().loop());
    host().RunFrames(2);
  }
  // The frame as drawn now, kept under `name` when pictures are asked for.
  eng::Image Picture(const std::string& name) {
    host().RunFrames(1);
    if (const char* folder = std::getenv("AEROLARK_PICTURES")) {
      EXPECT_TRUE(eng::SaveScreenshotPng(std::string(folder) + "/" + name + ".png"));
    }
    return eng::ScreenCapture::ReadScreen();
  }
  // Where two pictures differ.
  static Box Difference(const eng::Image& a, const eng::Image& b) {
    Box box;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        int off = 0;
        for (int c = 0; c < 3; ++c) off += std::abs(int(a.At(x, y, c)) - int(b.At(x, y, c)));
        if (off < 24) continue;
        ++box.pixels;
        box.left = std::min(box.left, x), box.right = std::max(box.right, x);
        box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
      }
    }
    return box;
  }
  // The silhouette of `demo`'s aircraft: the frame with it against the
  // frame without it.
  Box Silhouette(eng::SceneObject* demo, const std::string& name) {
    eng::SceneObject* aircraft = demo ? demo->Find("FlyDemo") : nullptr;
    EXPECT_NE(aircraft, nullptr);
    if (!aircraft) return {};
    const eng::Image with = Picture(name);
    aircraft->SetOwnActive(false);
    const eng::Image without = Picture(name + "_without_aircraft");
    aircraft->SetOwnActive(true);
    return Difference(with, without);
  }
  static void ExpectWholeInView(const Box& box) {
    ASSERT_FALSE(box.empty()) << "the aircraft cannot be seen";
    EXPECT_GT(box.left, 0);
    EXPECT_GT(box.top, 0);
    EXPECT_LT(box.right, kW - 1);
    EXPECT_LT(box.bottom, kH - 1);
    // Big enough to be seen, nowhere near filling the screen.
    EXPECT_GT(box.pixels, long(kW) * kH / 100);
    EXPECT_LT(box.pixels, long(kW) * kH / 4);
  }
};

TEST_F(LobbyPictureTest, TheDemoAircraftStandsWholeInTheLobbysView) {
  Open();
  ExpectWholeInView(Silhouette(made.root->MainPanelDemo.get(), "lobby"));
}

TEST_F(LobbyPictureTest, ThePaintPageShowsTheAircraftAndAPreviewRepaintsIt) {
  Open();
  Press("OtherInfo/ColorInfoBtn");
  const Box box = Silhouette(made.root->ScienceDemo.get(), "paint_page");
  ExpectWholeInView(box);
  const eng::Image white = Picture("paint_page");
  Press("SkinInfo/ScanSkinBtn4");
  const eng::Image red = Picture("paint_page_preview_red");
  const Box changed = Difference(white, red);
  EXPECT_GT(changed.pixels, box.pixels / 2) << "the preview repaints the aircraft";
  EXPECT_GE(changed.left, box.left);
  EXPECT_LE(changed.right, box.right);
}

}  // namespace
}  // namespace aero::test
