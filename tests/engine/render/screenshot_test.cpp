// A screenshot of a UI screen rendered by the headless host is a decodable
// PNG of the screen's size showing the screen (not a blank picture), and the
// JPEG capture of the same frame decodes to the same size. A headless host
// gives its picture buffers back after a frame nobody looked at: a picture
// asked for later is the one a host that kept them draws.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/host/headless_host.h"
#include "engine/platform/app.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/screen_capture.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "tests/support/process_state.h"

namespace eng {
namespace {

SceneObject* Place(Scene& scene, SceneObject* parent, const char* name, Vector2 centre,
                   Vector2 size) {
  SceneObject* o = scene.Create(name, parent);
  o->Add<UiRect>()->SetSize(size);
  o->transform().SetPosition({centre.x, centre.y, 0});
  return o;
}

void Button(Scene& scene, SceneObject* parent, const char* name, const char* caption,
            Vector2 centre) {
  SceneObject* b = Place(scene, parent, name, centre, {220, 64});
  b->Add<UiImage>()->SetColor(Color::FromBytes(40, 120, 200));
  b->Add<UiButton>();
  UiText* t = Place(scene, b, "Text", centre, {220, 64})->Add<UiText>();
  t->SetText(caption);
  t->SetFontSize(28);
  t->SetAlignment(TextAlign::Center);
  t->SetOutlineWidth(1);
}

TEST(ScreenshotTest, HeadlessUiScreenIsWrittenAsADecodablePicture) {
  eng::test::ResetProcessState();
  App::SetScreenSize(1280, 720);
  Scene scene;
  HeadlessHost host(scene, {.dt = 1.0 / 64, .paced = false});
  Renderer::Install(host.loop());
  SceneObject* canvas = scene.Create("Canvas");
  canvas->Add<UiCanvas>();
  Place(scene, canvas, "Background", {640, 360}, {1280, 720})
      ->Add<UiImage>()
      ->SetColor(Color::FromBytes(18, 30, 54));
  UiText* title = Place(scene, canvas, "VersionText", {640, 600}, {800, 80})->Add<UiText>();
  title->SetText("空战 1.0.0");
  title->SetFontSize(48);
  title->SetAlignment(TextAlign::Center);
  Button(scene, canvas, "SoloBtn", "单机模式", {480, 300});
  Button(scene, canvas, "OnlineBtn", "联网模式", {800, 300});
  host.RunFrames(2);

  const std::string path = ::testing::TempDir() + "headless_screen.png";
  ASSERT_TRUE(SaveScreenshotPng(path));
  const auto bytes = ReadFileBytes(path);
  ASSERT_TRUE(bytes);
  const auto image = DecodePng(*bytes);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 1280);
  EXPECT_EQ(image->height, 720);
  std::set<std::uint32_t> colours;
  for (int y = 0; y < image->height; y += 2) {
    for (int x = 0; x < image->width; x += 2) {
      colours.insert(std::uint32_t(image->At(x, y, 0)) << 16 | image->At(x, y, 1) << 8 |
                     image->At(x, y, 2));
    }
  }
  EXPECT_GT(colours.size(), 10u);  // background, buttons, antialiased glyph edges
  // The buttons sit where they were placed (rows count from the top in files).
  EXPECT_EQ(image->At(380, 720 - 300, 0), 40);
  EXPECT_EQ(image->At(100, 100, 2), 54);
  std::remove(path.c_str());

  const auto jpeg = DecodeJpeg(ScreenCapture::EncodeScreenJpeg());
  ASSERT_TRUE(jpeg);
  EXPECT_EQ(jpeg->width, 1280);
  EXPECT_EQ(jpeg->height, 720);
  eng::test::ResetProcessState();
}

TEST(ScreenshotTest, APictureAskedForAfterUnseenFramesIsTheOneDrawnWithoutThePause) {
  // A camera's view with a box, under a UI button; the same JPEG bytes and
  // pixels whether the host drew every frame or went frames without a picture.
  constexpr int kW = 320, kH = 180;
  auto pictures = [](bool everyFrame) {
    eng::test::ResetProcessState();
    App::SetScreenSize(kW, kH);
    Scene scene;
    HeadlessHost host(scene, {.dt = 1.0 / 64, .paced = false});
    Renderer::Install(host.loop(), everyFrame ? DrawMode::EveryFrame : DrawMode::OnRequest);
    scene.Create("Camera")->Add<Camera>()->backgroundColor = Color::FromBytes(20, 40, 90);
    SceneObject* box = scene.Create("Box");
    box->transform().SetPosition({0.5f, 0, 5});
    box->transform().SetEuler({20, 30, 0});
    box->Add<MeshRenderer>()->material().color = Color::FromBytes(200, 120, 40);
    SceneObject* canvas = scene.Create("Canvas");
    canvas->Add<UiCanvas>();
    Button(scene, canvas, "OnlineBtn", "联网模式", {100, 40});
    // The RGBA frame and its JPEG, at each picture asked for.
    std::vector<std::vector<std::uint8_t>> taken;
    auto take = [&] {
      const FrameBuffer& frame = Renderer::frameBuffer();
      taken.emplace_back(frame.bytes(), frame.bytes() + frame.pitch() * frame.height());
      taken.push_back(ScreenCapture::EncodeScreenJpeg());
    };
    host.RunFrames(1);
    take();
    host.RunFrames(3);  // nobody looks
    take();
    box->transform().SetPosition({-0.5f, 0.3f, 6});
    host.RunFrames(2);
    take();
    eng::test::ResetProcessState();
    return taken;
  };
  const auto kept = pictures(true);
  const auto afresh = pictures(false);
  ASSERT_EQ(afresh.size(), kept.size());
  for (std::size_t i = 0; i < kept.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(kept[i].empty());
    EXPECT_TRUE(afresh[i] == kept[i]);
  }
  EXPECT_TRUE(kept[4] != kept[0]) << "the box moved";
}

}  // namespace
}  // namespace eng
