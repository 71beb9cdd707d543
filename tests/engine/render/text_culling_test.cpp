// A long text is drawn only where it can be seen, and what is seen is exactly
// what the whole text shows: a text of many lines, some above the screen,
// some below, each running past its right edge, looks the same on a small
// screen as on a screen large enough to show all of it.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/host/headless_host.h"
#include "engine/platform/app.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "tests/support/process_state.h"

namespace eng {
namespace {

constexpr int kW = 200, kH = 120;

// Line n of the sample text: a line long enough to leave the screen.
std::string SampleLine(int n) {
  return "系统提示" + std::to_string(n) + "：网络连接已断开，请检查网络后重试 Retry later";
}

struct Case {
  const char* name;
  float scale;
  float outline;
};

class TextCullingTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    eng::test::ResetProcessState();
    App::SetScreenSize(kW, kH);
    Renderer::Install(host.loop());
    SceneObject* canvas = scene.Create("Canvas");
    canvas->Add<UiCanvas>();
    SceneObject* o = scene.Create("Tip", canvas);
    UiRect* r = o->Add<UiRect>();
    r->SetPivot({0, 1});
    r->SetSize({1000, 4000});
    // The top of the rect lies well above the screen: the first lines are unseen.
    o->transform().SetPosition({-30, kH + 150.0f, 0});
    o->transform().SetLocalScale({GetParam().scale, GetParam().scale, 1});
    text = o->Add<UiText>();
    text->SetFontSize(20);
    text->SetWrap(false);
    text->SetOutlineWidth(GetParam().outline);
    text->SetOutlineColor(Color::Red());
  }
  void TearDown() override { eng::test::ResetProcessState(); }

  FrameBuffer Picture(int w, int h) {
    App::SetScreenSize(w, h);
    host.RunFrames(1);
    FrameBuffer copy;
    copy.CopyFrom(Renderer::frameBuffer());
    return copy;
  }

  Scene scene;
  HeadlessHost host{scene, {.dt = 1.0 / 64, .paced = false}};
  UiText* text = nullptr;
};

TEST_P(TextCullingTest, WhatIsSeenIsWhatTheWholeTextShows) {
  std::string whole;
  for (int n = 0; n < 2000; ++n) whole += SampleLine(n) + "\n";
  text->SetText(whole);
  const FrameBuffer small = Picture(kW, kH);
  // The large screen shows the text moved by whole pixels, off every edge.
  constexpr int kShift = 256;
  Transform& t = text->transform();
  t.SetPosition(t.position() + Vector3{kShift, kShift, 0});
  const FrameBuffer large = Picture(2400, 1400);
  int lit = 0;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      ASSERT_EQ(small.Pixel(x, y), large.Pixel(x + kShift, y + kShift)) << x << "," << y;
      lit += small.Pixel(x, y) != Rgba8{0, 0, 0, 255};
    }
  }
  EXPECT_GT(lit, 500) << "the seen lines are drawn";
}

INSTANTIATE_TEST_SUITE_P(Placements, TextCullingTest,
                         ::testing::Values(Case{"Plain", 1, 0}, Case{"Outlined", 1, 2},
                                           Case{"Scaled", 1.5f, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace eng
