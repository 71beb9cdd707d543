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
#include "engine/render/ui_renderer.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_mask.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "tests/support/process_state.h"
#include "ui_place.h"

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

// A renderer keeps the blends of each text with a translucent outline that
// looks the same as the last time, wherever it has moved: its pictures must
// be those of a renderer drawing every text afresh, frame after frame, while
// texts stay, move, change, meet the screen's side or a mask, and go.
TEST(UiOutlinePlanTest, KeptTextsDrawWhatDrawingAfreshDraws) {
  test::ResetProcessState();
  App::SetScreenSize(kW, kH);
  Scene scene;
  SceneObject* canvas = scene.Create("Canvas");
  canvas->Add<UiCanvas>();
  SceneObject* cut = test::PlaceRect(scene, canvas, "Cut", 0, 0, float(kW), float(kH));
  UiMask* mask = cut->Add<UiMask>();
  const auto text = [&](const char* name, const char* words, float x, float y, int size,
                        float outline, Color colour, Color outlineColour) {
    UiText* t = test::PlaceRect(scene, cut, name, x, y, 150, 36)->Add<UiText>();
    t->SetFontSize(size);
    t->SetWrap(false);
    t->SetText(words);
    t->SetColor(colour);
    t->SetOutlineWidth(outline);
    t->SetOutlineColor(outlineColour);
    return t;
  };
  // Opaque glyphs over a translucent outline, and translucent ones.
  UiText* score = text("Score", "SCORE 120", 6, 52, 22, 1, Color::White(), Color{0, 0, 0, 0.85f});
  UiText* name = text("Name", "Ace 7", 70, 12, 16, 1, Color{0.98f, 0.52f, 0.52f, 0.78f},
                      Color{0.89f, 0, 0, 0.45f});
  UiText* count = text("Count", "12", 120, 30, 18, 2, Color::White(), Color{0, 0, 0, 0.85f});
  UiRenderer kept;
  FrameBuffer got(kW, kH), want(kW, kH);
  int frameNumber = 0;
  const auto expectSame = [&](const std::string& step) {
    // Enough frames for each step that the texts are seen, planned, drawn
    // from their plans and then straight from what was seen.
    for (int i = 0; i < OutlinedTextPlan::kAlikeBeforePlanning + 2; ++i, ++frameNumber) {
      for (FrameBuffer* f : {&got, &want}) {
        for (int y = 0; y < kH; ++y) {
          for (int x = 0; x < kW; ++x) {
            f->Line(y)[x] = {std::uint8_t(x * 7 + frameNumber), std::uint8_t(y * 11),
                             std::uint8_t((x ^ y) * 5), 255};
          }
        }
      }
      kept.Draw(scene, got);
      UiRenderer afresh;
      afresh.Draw(scene, want);
      for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
          ASSERT_EQ(got.Pixel(x, y), want.Pixel(x, y))
              << step << " frame " << i << " at " << x << "," << y;
        }
      }
    }
  };
  expectSame("as built");
  expectSame("unchanged");
  score->transform().SetPosition({9, 47, 0});
  name->transform().SetPosition({70.4f, 13.6f, 0});
  expectSame("moved by whole and by part pixels");
  name->transform().SetPosition({71.5f, 12.5f, 0});
  expectSame("moved onto rounding ties");
  score->SetColor(Color{1, 1, 0.9f, 1});
  name->SetOutlineColor(Color{0.1f, 0.2f, 0.9f, 0.5f});
  expectSame("recoloured");
  score->SetText("SCORE 130");
  count->SetFontSize(20);
  expectSame("new words and size");
  count->transform().SetPosition({kW - 14.0f, 30, 0});
  expectSame("running off the right side");
  count->transform().SetPosition({kW - 21.0f, 30, 0});
  expectSame("ending at the right side");
  cut->transform().SetPosition({20, 0, 0});
  expectSame("cut by the mask");
  cut->transform().SetPosition({0, 0, 0});
  mask->SetEnabled(false);
  expectSame("the mask gone");
  scene.Destroy(&name->object());
  scene.CompleteDestroys();
  text("Other", "Ace 7", 70, 12, 16, 1, Color::White(), Color{0, 0, 0, 0.85f});
  expectSame("one text gone and another in its place");
  test::ResetProcessState();
}

}  // namespace
}  // namespace eng
