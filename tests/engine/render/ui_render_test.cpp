// The UI canvas over the frame: images fill exactly their rects in their
// colour, horizontal fills cover their share from the left, sprites come from
// PNG files (a missing one is a flat tinted rect), later siblings lie on top,
// only what is active is drawn, texts show their glyphs with an outline, and
// custom mesh graphics draw their own triangles.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/host/headless_host.h"
#include "engine/platform/app.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/sprites.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "tests/support/process_state.h"
#include "ui_place.h"

namespace eng {
namespace {

constexpr int kW = 320, kH = 180;
constexpr Rgba8 kBlack{0, 0, 0, 255};

// Three red triangles' worth of a custom graphic: one triangle, lower left half of its rect.
struct Wedge : CopyableComponent<Wedge, UiGraphic> {
  void BuildGeometry(UiMesh& mesh) override {
    const ColorBytes c = color().ToBytes();
    const auto a = mesh.AddVertex(Vector3{0, 0, 0}, c, {0, 0});
    const auto b = mesh.AddVertex(Vector3{40, 0, 0}, c, {0, 0});
    const auto d = mesh.AddVertex(Vector3{0, 40, 0}, c, {0, 0});
    mesh.AddTriangle(a, b, d);
  }
};

class UiRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::test::ResetProcessState();
    App::SetScreenSize(kW, kH);
    Renderer::Install(host.loop());
    canvas = scene.Create("Canvas");
    canvas->Add<UiCanvas>();
    // Cases run as processes of their own, possibly at once: a folder each.
    folder = ::testing::TempDir() + "ui_render_sprites_" + std::to_string(::getpid());
    std::filesystem::create_directories(folder + "/UIImg");
    Sprites::SetFolder(folder);
  }
  void TearDown() override {
    Sprites::SetFolder("");
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    eng::test::ResetProcessState();
  }

  // An object under `parent` whose rect covers [x, x + w) x [y, y + h) on screen.
  SceneObject* Place(const char* name, float x, float y, float w, float h,
                     SceneObject* parent = nullptr) {
    return test::PlaceRect(scene, parent ? parent : canvas, name, x, y, w, h);
  }
  UiImage* Image(const char* name, float x, float y, float w, float h, Color c,
                 SceneObject* parent = nullptr) {
    UiImage* i = Place(name, x, y, w, h, parent)->Add<UiImage>();
    i->SetColor(c);
    return i;
  }
  const FrameBuffer& Frame() {
    host.RunFrames(1);
    return Renderer::frameBuffer();
  }
  // Every pixel of the frame is `inside` within the rect and `outside` elsewhere.
  static void ExpectRect(const FrameBuffer& f, int x0, int y0, int x1, int y1, Rgba8 inside,
                         Rgba8 outside) {
    for (int y = 0; y < f.height(); ++y) {
      for (int x = 0; x < f.width(); ++x) {
        const bool in = x >= x0 && x < x1 && y >= y0 && y < y1;
        ASSERT_EQ(f.Pixel(x, y), in ? inside : outside) << x << "," << y;
      }
    }
  }
  static int Count(const FrameBuffer& f, const std::function<bool(Rgba8)>& pred, int x0 = 0,
                   int y0 = 0, int x1 = kW, int y1 = kH) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) n += pred(f.Pixel(x, y));
    }
    return n;
  }
  void WriteSprite(const std::string& name, int w, int h, std::vector<std::uint8_t> rgba) {
    const auto png = EncodePng(eng::Image{w, h, 4, std::move(rgba)});
    ASSERT_TRUE(WriteFileBytes(folder + "/" + name + ".png", png));
    Sprites::ClearCache();
  }

  Scene scene;
  HeadlessHost host{scene, {.dt = 1.0 / 64, .paced = false}};
  SceneObject* canvas = nullptr;
  std::string folder;
};

TEST_F(UiRenderTest, ImageOfAKnownColourFillsExactlyItsRect) {
  Image("Panel", 40, 30, 100, 50, Color::FromBytes(20, 200, 90));
  ExpectRect(Frame(), 40, 30, 140, 80, {20, 200, 90, 255}, kBlack);
}

TEST_F(UiRenderTest, HorizontalFillCoversItsShareFromTheLeft) {
  UiImage* bar = Image("HpBar", 40, 30, 100, 50, Color::Red());
  bar->SetType(ImageType::FilledHorizontal);
  bar->SetFillFraction(0.5f);
  ExpectRect(Frame(), 40, 30, 90, 80, {255, 0, 0, 255}, kBlack);
  bar->SetFillFraction(0.25f);
  ExpectRect(Frame(), 40, 30, 65, 80, {255, 0, 0, 255}, kBlack);
  bar->SetFillFraction(0);
  ExpectRect(Frame(), 0, 0, 0, 0, {}, kBlack);
}

TEST_F(UiRenderTest, SpritesComeFromPngFilesAndAreTintedAndFilled) {
  // 2 x 1: a white texel on the left, a half transparent green one on the right.
  WriteSprite("UIImg/two", 2, 1, {255, 255, 255, 255, 0, 255, 0, 128});
  UiImage* image = Image("Icon", 0, 0, 100, 10, Color::White());
  image->SetSprite("UIImg/two");
  const FrameBuffer& f = Frame();
  EXPECT_EQ(f.Pixel(10, 5), (Rgba8{255, 255, 255, 255}));
  EXPECT_NEAR(f.Pixel(90, 5).g, 128, 1);
  EXPECT_EQ(f.Pixel(90, 5).r, 0);
  // Tinted red: white becomes red. Filled to 50 %: the green half is cut away.
  image->SetColor(Color::Red());
  image->SetType(ImageType::FilledHorizontal);
  image->SetFillFraction(0.5f);
  ExpectRect(Frame(), 0, 0, 50, 10, {255, 0, 0, 255}, kBlack);
  // The native size is the sprite's.
  image->UseNativeSize();
  EXPECT_EQ(image->rect()->size(), (Vector2{2, 1}));
}

TEST_F(UiRenderTest, SpriteWithoutAFileIsAFlatTintedRect) {
  UiImage* image = Image("Mark", 10, 10, 20, 20, Color::FromBytes(249, 133, 133));
  image->SetSprite("UIImg/32x32-r");
  ExpectRect(Frame(), 10, 10, 30, 30, {249, 133, 133, 255}, kBlack);
}

TEST_F(UiRenderTest, LaterSiblingsAndChildrenLieOnTop) {
  UiImage* back = Image("Back", 0, 0, 100, 100, Color::Red());
  Image("Front", 50, 0, 100, 100, Color::Green());
  Image("Child", 0, 0, 20, 20, Color::Blue(), &back->object());
  const FrameBuffer& f = Frame();
  EXPECT_EQ(f.Pixel(60, 50), (Rgba8{0, 255, 0, 255}));  // the later sibling covers
  EXPECT_EQ(f.Pixel(30, 50), (Rgba8{255, 0, 0, 255}));
  EXPECT_EQ(f.Pixel(10, 10), (Rgba8{0, 0, 255, 255}));  // a child over its parent
  back->object().MoveToLastSibling();
  const FrameBuffer& g = Frame();
  EXPECT_EQ(g.Pixel(60, 50), (Rgba8{255, 0, 0, 255}));
  EXPECT_EQ(g.Pixel(10, 10), (Rgba8{0, 0, 255, 255}));
}

TEST_F(UiRenderTest, OnlyWhatIsActiveAndEnabledIsDrawn) {
  UiImage* panel = Image("Panel", 0, 0, 50, 50, Color::Red());
  UiImage* inner = Image("Inner", 100, 100, 50, 50, Color::Red(), &panel->object());
  UiImage* off = Image("Off", 200, 0, 50, 50, Color::Red());
  off->SetEnabled(false);
  panel->object().SetOwnActive(false);
  EXPECT_EQ(Count(Frame(), [](Rgba8 p) { return p.r > 0; }), 0);
  panel->object().SetOwnActive(true);
  inner->object().SetOwnActive(false);
  EXPECT_EQ(Count(Frame(), [](Rgba8 p) { return p.r > 0; }), 50 * 50);
  canvas->SetOwnActive(false);
  EXPECT_EQ(Count(Frame(), [](Rgba8 p) { return p.r > 0; }), 0);
}

TEST_F(UiRenderTest, TranslucentImagesBlendAndScaleWithTheirObject) {
  Image("Back", 0, 0, kW, kH, Color::Blue());
  UiImage* veil = Image("Veil", 0, 0, 40, 40, Color{1, 0, 0, 0.5f});
  veil->object().transform().SetLocalScale({0.5f, 0.5f, 1});
  const FrameBuffer& f = Frame();
  EXPECT_NEAR(f.Pixel(10, 10).r, 128, 1);
  EXPECT_NEAR(f.Pixel(10, 10).b, 127, 1);
  EXPECT_EQ(f.Pixel(30, 30), (Rgba8{0, 0, 255, 255}));  // scaled to 20 x 20
}

TEST_F(UiRenderTest, TextDrawsItsGlyphsInsideItsRectWithAnOutline) {
  UiText* text = Place("Title", 20, 60, 280, 60)->Add<UiText>();
  text->SetText("登录 Login");
  text->SetFontSize(32);
  text->SetColor(Color::White());
  text->SetAlignment(TextAlign::Center);
  auto white = [](Rgba8 p) { return p.r > 200 && p.g > 200 && p.b > 200; };
  auto red = [](Rgba8 p) { return p.r > 200 && p.g < 60; };
  const FrameBuffer& f = Frame();
  const int inside = Count(f, white, 20, 60, 300, 120);
  EXPECT_GT(inside, 100);
  EXPECT_EQ(Count(f, white), inside);  // nothing outside the rect
  EXPECT_EQ(Count(f, red), 0);
  // The same layout gives the measured width: the glyphs span about it.
  int minX = kW, maxX = 0;
  for (int y = 60; y < 120; ++y) {
    for (int x = 0; x < kW; ++x) {
      if (f.Pixel(x, y).r > 0) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
      }
    }
  }
  EXPECT_NEAR(maxX - minX + 1, text->preferredWidth(), 6);
  EXPECT_NEAR((minX + maxX) / 2.0, 160, 4);

  text->SetOutlineColor(Color::Red());
  text->SetOutlineWidth(1);
  const FrameBuffer& g = Frame();
  EXPECT_GT(Count(g, red), 50);
  EXPECT_GT(Count(g, white), inside / 2);  // the glyphs stay on top of their outline
  text->SetText("");
  EXPECT_EQ(Count(Frame(), [](Rgba8 p) { return p.r > 0; }), 0);
}

TEST_F(UiRenderTest, CustomMeshGraphicsDrawTheirTriangles) {
  SceneObject* o = Place("Ring", 100, 50, 40, 40);
  o->Add<Wedge>()->SetColor(Color::Red());
  const FrameBuffer& f = Frame();
  EXPECT_EQ(f.Pixel(105, 55), (Rgba8{255, 0, 0, 255}));  // inside the lower-left half
  EXPECT_EQ(f.Pixel(135, 85), kBlack);                   // upper-right half stays empty
  EXPECT_EQ(Count(f, [](Rgba8 p) { return p.r > 0; }), 40 * 41 / 2);
  // Turned about the screen's axis, the wedge turns with it.
  o->transform().SetEuler({0, 0, 90});
  const FrameBuffer& g = Frame();
  EXPECT_EQ(g.Pixel(95, 55), (Rgba8{255, 0, 0, 255}));
  EXPECT_EQ(g.Pixel(105, 55), kBlack);
}

TEST_F(UiRenderTest, CanvasIsDrawnOverTheCamerasScene) {
  Camera* cam = scene.Create("Camera")->Add<Camera>();
  cam->backgroundColor = Color::FromBytes(0, 0, 80);
  SceneObject* box = scene.Create("Box");
  box->transform().SetPosition({0, 0, 5});
  box->Add<MeshRenderer>()->material().color = Color::Green();
  Image("Hud", 0, 0, 20, 20, Color::Red());
  const FrameBuffer& f = Frame();
  EXPECT_GT(f.Pixel(kW / 2, kH / 2).g, 60);                    // the box
  EXPECT_EQ(f.Pixel(kW - 1, kH - 1), (Rgba8{0, 0, 80, 255}));  // background
  EXPECT_EQ(f.Pixel(5, 5), (Rgba8{255, 0, 0, 255}));           // the canvas on top
}

}  // namespace
}  // namespace eng
