// Masks in pixels: a child half outside its mask is drawn only inside it
// (images and text glyphs), nested masks clip to their overlap, a mask that
// is switched off clips nothing. And the look of a control that is not
// interactable: its graphics are dimmed, and come back when it is unlocked.
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/host/headless_host.h"
#include "engine/platform/app.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_mask.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "engine/ui/ui_toggle.h"
#include "tests/support/process_state.h"
#include "ui_place.h"

namespace eng {
namespace {

constexpr int kW = 320, kH = 180;
constexpr Rgba8 kBlack{0, 0, 0, 255};
constexpr Rgba8 kRed{255, 0, 0, 255};

class UiMaskRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::test::ResetProcessState();
    App::SetScreenSize(kW, kH);
    Renderer::Install(host.loop());
    canvas = scene.Create("Canvas");
    canvas->Add<UiCanvas>();
  }
  void TearDown() override { eng::test::ResetProcessState(); }

  // An object whose rect covers [x, x + w) x [y, y + h) on screen.
  SceneObject* Place(const char* name, float x, float y, float w, float h,
                     SceneObject* parent = nullptr) {
    return test::PlaceRect(scene, parent ? parent : canvas, name, x, y, w, h);
  }
  const FrameBuffer& Frame() {
    host.RunFrames(1);
    return Renderer::frameBuffer();
  }
  static int Count(const FrameBuffer& f, bool (*pred)(Rgba8), int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) n += pred(f.Pixel(x, y));
    }
    return n;
  }

  Scene scene;
  HeadlessHost host{scene, {.dt = 1.0 / 64, .paced = false}};
  SceneObject* canvas = nullptr;
};

TEST_F(UiMaskRenderTest, ChildHalfOutsideItsMaskIsDrawnOnlyInside) {
  SceneObject* mask = Place("Mask", 100, 40, 100, 100);
  UiMask* clip = mask->Add<UiMask>();
  // [150, 250) x [90, 130): the right half lies beyond the mask's edge at 200.
  Place("Row", 150, 90, 100, 40, mask)->Add<UiImage>()->SetColor(Color::Red());
  const FrameBuffer& f = Frame();
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const bool in = x >= 150 && x < 200 && y >= 90 && y < 130;
      ASSERT_EQ(f.Pixel(x, y), in ? kRed : kBlack) << x << "," << y;
    }
  }
  // A mask switched off clips nothing: the whole row shows.
  clip->SetEnabled(false);
  const FrameBuffer& g = Frame();
  EXPECT_EQ(g.Pixel(249, 129), kRed);
  EXPECT_EQ(g.Pixel(250, 129), kBlack);
}

TEST_F(UiMaskRenderTest, NestedMasksClipToTheirOverlapAndTextGlyphsAreClipped) {
  SceneObject* outer = Place("Outer", 0, 0, 160, 180);
  outer->Add<UiMask>();
  SceneObject* inner = Place("Inner", 80, 0, 240, 90, outer);
  inner->Add<UiMask>();
  Place("Fill", 0, 0, 320, 180, inner)->Add<UiImage>()->SetColor(Color::Red());
  const FrameBuffer& f = Frame();
  auto red = [](Rgba8 p) { return p == kRed; };
  EXPECT_EQ(Count(f, red, 0, 0, kW, kH), 80 * 90);  // [80, 160) x [0, 90)
  EXPECT_EQ(Count(f, red, 80, 0, 160, 90), 80 * 90);

  // A line of text cut by a mask through its middle: glyphs on the left, none on the right.
  outer->SetOwnActive(false);
  SceneObject* textMask = Place("TextMask", 0, 0, 160, 180);
  textMask->Add<UiMask>();
  UiText* text = Place("Line", 20, 60, 280, 60, textMask)->Add<UiText>();
  text->SetText("MMMMMMMMMMMMMMMMMMMMMMMM");
  text->SetFontSize(24);
  text->SetWrap(false);
  const FrameBuffer& g = Frame();
  auto lit = [](Rgba8 p) { return p.r > 0; };
  EXPECT_GT(Count(g, lit, 20, 60, 160, 120), 100);
  EXPECT_EQ(Count(g, lit, 160, 0, kW, kH), 0);
}

TEST_F(UiMaskRenderTest, ControlThatIsNotInteractableLooksDimmed) {
  const Color blue = Color::FromBytes(40, 120, 200);
  SceneObject* o = Place("StartBtn", 60, 60, 80, 40);
  UiImage* image = o->Add<UiImage>();
  image->SetColor(blue);
  UiButton* button = o->Add<UiButton>();
  SceneObject* t = Place("Toggle", 200, 60, 40, 40);
  t->Add<UiImage>()->SetColor(blue);
  UiToggle* toggle = t->Add<UiToggle>();
  const Rgba8 unlocked = Frame().Pixel(100, 80);
  EXPECT_EQ(unlocked, (Rgba8{40, 120, 200, 255}));
  button->SetInteractable(false);
  toggle->SetInteractable(false);
  const FrameBuffer& f = Frame();
  const Rgba8 locked = f.Pixel(100, 80);
  EXPECT_NE(locked, unlocked);
  EXPECT_LT(locked.b, unlocked.b);  // dimmed over the black behind it
  EXPECT_EQ(f.Pixel(220, 80), locked);
  EXPECT_EQ(image->color(), blue);  // the graphic's own colour is kept
  button->SetInteractable(true);
  EXPECT_EQ(Frame().Pixel(100, 80), unlocked);
}

}  // namespace
}  // namespace eng
