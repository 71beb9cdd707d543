// A translucent outline is its text's glyphs drawn in the outline colour at
// eight offsets, one offset after the other, under the text itself: the
// picture of an outlined text is exactly that of nine plain copies of it,
// whether its glyphs' copies reach each other or not, at the screen's side
// and cut by a mask.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/host/headless_host.h"
#include "engine/platform/app.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_mask.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "tests/support/process_state.h"

namespace eng {
namespace {

constexpr int kW = 160, kH = 90;

struct Sample {
  const char* text;
  Vector2 at;  // the rect's bottom left
  int fontSize;
  float outline;
};

// Glyphs close enough for their copies to meet, and ones far apart; one
// text runs off the left side, one off the top.
const Sample kSamples[] = {{"mmWW@", {4, 50}, 22, 2},
                           {"1   :   2", {20, 10}, 18, 1},
                           {"Wi", {-5, 30}, 26, 2},
                           {"08", {120, 78}, 20, 1}};

class UiOutlineTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    test::ResetProcessState();
    App::SetScreenSize(kW, kH);
    Renderer::Install(host.loop());
  }
  void TearDown() override { test::ResetProcessState(); }

  // The canvas the texts go in: under a mask cutting the screen, when asked.
  SceneObject* Canvas(Scene& scene) {
    SceneObject* canvas = scene.Create("Canvas");
    canvas->Add<UiCanvas>();
    SceneObject* back = scene.Create("Back", canvas);
    back->Add<UiRect>()->SetSize({float(kW), float(kH)});
    back->transform().SetPosition({kW / 2.0f, kH / 2.0f, 0});
    back->Add<UiImage>()->SetColor(Color::FromBytes(40, 90, 160));
    if (!GetParam()) return canvas;
    SceneObject* cut = scene.Create("Cut", canvas);
    cut->Add<UiRect>()->SetSize({101, 57});
    cut->transform().SetPosition({70.5f, 41, 0});
    cut->Add<UiMask>();
    return cut;
  }

  static UiText* Text(Scene& scene, SceneObject* parent, const Sample& s, Vector2 offset,
                      Color colour) {
    SceneObject* o = scene.Create("Text", parent);
    UiRect* r = o->Add<UiRect>();
    r->SetPivot({0, 0});
    r->SetSize({200, 40});
    o->transform().SetPosition({s.at.x + offset.x, s.at.y + offset.y, 0});
    UiText* t = o->Add<UiText>();
    t->SetFontSize(s.fontSize);
    t->SetWrap(false);
    t->SetText(s.text);
    t->SetColor(colour);
    return t;
  }

  FrameBuffer Picture(Scene& scene) {
    HeadlessHost own{scene, {.dt = 1.0 / 64, .paced = false}};
    Renderer::Install(own.loop());
    own.RunFrames(1);
    FrameBuffer copy;
    copy.CopyFrom(Renderer::frameBuffer());
    return copy;
  }

  Scene unused;
  HeadlessHost host{unused, {.dt = 1.0 / 64, .paced = false}};
};

TEST_P(UiOutlineTest, TranslucentOutlineIsEightCopiesUnderTheText) {
  const Color colour{1, 0.95f, 0.8f, 0.78f};
  const Color outline{0.89f, 0.1f, 0, 0.45f};
  Scene outlined;
  SceneObject* into = Canvas(outlined);
  for (const Sample& s : kSamples) {
    UiText* t = Text(outlined, into, s, {0, 0}, colour);
    t->SetOutlineWidth(s.outline);
    t->SetOutlineColor(outline);
  }
  const FrameBuffer got = Picture(outlined);

  Scene copies;
  into = Canvas(copies);
  Color shade = outline;
  shade.a *= colour.a;
  for (const Sample& s : kSamples) {
    const float d = s.outline;
    const Vector2 offsets[] = {{-d, -d}, {0, -d}, {d, -d}, {-d, 0},
                               {d, 0},   {-d, d}, {0, d},  {d, d}};
    for (Vector2 o : offsets) Text(copies, into, s, o, shade);
    Text(copies, into, s, {0, 0}, colour);
  }
  const FrameBuffer want = Picture(copies);

  int outlinePixels = 0;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      ASSERT_EQ(got.Pixel(x, y), want.Pixel(x, y)) << x << "," << y;
      const Rgba8 p = got.Pixel(x, y);
      outlinePixels += p.r > p.g + 40;
    }
  }
  EXPECT_GT(outlinePixels, 100) << "the outlines are drawn";
}

INSTANTIATE_TEST_SUITE_P(Clips, UiOutlineTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Masked" : "Whole"; });

}  // namespace
}  // namespace eng
