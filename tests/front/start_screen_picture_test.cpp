// The real start screen as pixels: a headless screenshot of it is a picture
// of the screen's size that shows its entry buttons, and in a window on a
// private Xvfb display it is drawn, a real (synthetic) mouse click on
// "SoloBtn" reaches the button as the script driver's click does, and the
// quit box that Escape opens ends the app's frame loop.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "engine/host/window/window_host.h"
#include "engine/render/renderer.h"
#include "engine/render/screen_capture.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "front_world.h"
#include "tests/engine/render/virtual_display.h"

// X11 and SDL keep some allocations for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libX11.so\nleak:libxcb\nleak:libSDL2\nleak:libdbus\nleak:libXi.so\n";
}

namespace aero::test {
namespace {

constexpr int kW = 1280, kH = 720;

class StartScreenPictureTest : public FrontWorld {
 protected:
  void SetUp() override {
    FrontWorld::SetUp();
    eng::App::SetScreenSize(kW, kH);
  }

  // A screen point inside `path`'s rect, clear of its centred caption.
  eng::Vector2 InsideNearLeftEdge(const std::string& path) {
    eng::SceneObject* node = Node(path);
    const eng::UiRect* rect = node ? eng::RectOf(*node) : nullptr;
    if (!rect) {
      ADD_FAILURE() << "no rect at " << path;
      return {};
    }
    return {rect->screenCenter().x - rect->size().x * 0.5f + 6, rect->screenCenter().y};
  }
  eng::Rgba8 TemplateColour(const std::string& path) {
    eng::SceneObject* node = Node(path);
    const eng::UiImage* image = node ? node->Get<eng::UiImage>() : nullptr;
    if (!image) {
      ADD_FAILURE() << "no image at " << path;
      return {};
    }
    return eng::Rgba8::From(image->color());
  }
};

TEST_F(StartScreenPictureTest, HeadlessScreenshotIsAPictureOfTheStartScreen) {
  Start();
  eng::Renderer::Install(host().loop());
  host().RunFrames(1);

  const std::string file = ::testing::TempDir() + "start_screen.png";
  ASSERT_TRUE(eng::SaveScreenshotPng(file));
  const auto bytes = eng::ReadFileBytes(file);
  std::remove(file.c_str());
  ASSERT_TRUE(bytes);
  const std::optional<eng::Image> picture = eng::DecodePng(*bytes);
  ASSERT_TRUE(picture);
  ASSERT_EQ(picture->width, kW);
  ASSERT_EQ(picture->height, kH);
  std::set<std::uint32_t> colours;
  for (int y = 0; y < kH; y += 2) {
    for (int x = 0; x < kW; x += 2) {
      colours.insert(std::uint32_t(picture->At(x, y, 0)) << 16 | picture->At(x, y, 1) << 8 |
                     picture->At(x, y, 2));
    }
  }
  EXPECT_GT(colours.size(), 10u) << "background, buttons and the edges of their captions";

  // The two entry buttons sit where their rects are, in their colours
  // (picture rows count from the top).
  for (const char* button : {"SoloBtn", "OnlineBtn"}) {
    SCOPED_TRACE(button);
    const eng::Vector2 at = InsideNearLeftEdge(button);
    const int x = int(at.x), row = kH - 1 - int(at.y);
    const eng::Rgba8 want = TemplateColour(button);
    EXPECT_EQ(picture->At(x, row, 0), want.r);
    EXPECT_EQ(picture->At(x, row, 1), want.g);
    EXPECT_EQ(picture->At(x, row, 2), want.b);
  }
}

TEST_F(StartScreenPictureTest, WindowShowsItAndTakesARealClickLikeTheDriversOne) {
  const auto xvfb = eng::test::FindProgram("Xvfb");
  if (!xvfb) GTEST_SKIP() << "Xvfb is not installed";
  const auto xdotool = eng::test::FindProgram("xdotool");
  ASSERT_TRUE(xdotool) << "xdotool is not installed (scripts/deps/render.txt)";
  eng::test::VirtualDisplay display;
  std::string error;
  ASSERT_TRUE(display.Start(*xvfb, error, "1600x900x24")) << error;
  const eng::test::DisplayScope useDisplay(display.display());
  ASSERT_TRUE(eng::WindowHost::DisplayAvailable());

  const std::string title = "aerolark-start-screen-" + std::to_string(::getpid());
  {
    eng::Scene scene;
    eng::WindowHost host(scene, {.title = title, .vsync = false, .softwareRenderer = true});
    ASSERT_TRUE(host.open());
    ClientSettings settings;
    settings.addressListUrl = "https://127.0.0.1:1/LarkAddress/AddressText.txt";
    made = BuildScene(scene, settings);
    services = InstallServices(scene, made);
    ASSERT_EQ(host.RunFrames(3), 3);
    ASSERT_NE(screen(), nullptr) << "the scene root opened the start screen";

    // The frame buffer and the window both show "SoloBtn" in its colour.
    const eng::Vector2 edge = InsideNearLeftEdge("SoloBtn");
    const eng::Rgba8 want = TemplateColour("SoloBtn");
    EXPECT_EQ(eng::Renderer::frameBuffer().Pixel(int(edge.x), int(edge.y)), want);
    SDL_Renderer* renderer = SDL_GetRenderer(SDL_GetWindowFromID(host.windowId()));
    ASSERT_NE(renderer, nullptr);
    Uint8 shown[4] = {};
    const SDL_Rect pixel{int(edge.x), kH - 1 - int(edge.y), 1, 1};
    ASSERT_EQ(SDL_RenderReadPixels(renderer, &pixel, SDL_PIXELFORMAT_RGBA32, shown, 4), 0)
        << SDL_GetError();
    EXPECT_EQ(shown[0], want.r);
    EXPECT_EQ(shown[1], want.g);
    EXPECT_EQ(shown[2], want.b);

    std::string id;
    for (int attempt = 0; attempt < 100 && id.empty(); ++attempt) {
      eng::test::Child search =
          eng::test::Child::Spawn({*xdotool, "search", "--onlyvisible", "--name", title}, true);
      id = search.ReadAll(5);
      search.Wait(5);
      while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
      if (const auto nl = id.find('\n'); nl != std::string::npos) id = id.substr(0, nl);
      if (id.empty()) host.RunFrames(2);
    }
    ASSERT_FALSE(id.empty()) << "the window was not found on " << display.display();

    // A real click on the button's centre (window pixels count from the top left).
    const eng::Vector2 centre = eng::RectOf(*Node("SoloBtn"))->screenCenter();
    eng::test::Child click = eng::test::Child::Spawn(
        {*xdotool, "mousemove", "--window", id, std::to_string(int(centre.x)),
         std::to_string(kH - 1 - int(centre.y)), "click", "1"},
        false);
    std::optional<int> clickStatus;
    EXPECT_TRUE(host.RunUntil(
        [&] {
          if (!clickStatus) clickStatus = click.Poll();
          return clickStatus && Active("SoloOptionList");
        },
        10))
        << "the real click opened the practice list";
    EXPECT_EQ(clickStatus.value_or(-1), 0);
    host.RunFrames(3);
    EXPECT_TRUE(Active("SoloOptionList")) << "one click flips the list once";

    // The script driver's click on the same button reaches the same handler.
    std::ostringstream dump;
    eng::ScriptDriver driver(host, dump);
    driver.SetPanelResolver(OpenPanelSkin);
    ASSERT_TRUE(driver.Click("LoginPanel/SoloBtn"));
    EXPECT_FALSE(Active("SoloOptionList"));

    // A real Escape opens the quit box; its OK ends the app and the loop. The
    // app's quit calls are not delivered: they end the process's one server
    // connection for good, which the other tests of this program still use.
    eng::test::Child key =
        eng::test::Child::Spawn({*xdotool, "windowfocus", id, "key", "Escape"}, false);
    EXPECT_TRUE(host.RunUntil([] { return TipPanel::instance.get() != nullptr; }, 10));
    EXPECT_EQ(key.Wait(5), 0);
    ASSERT_NE(TipPanel::instance.get(), nullptr);
    EXPECT_EQ(TipPanel::instance->tipType, -3);
    ASSERT_TRUE(driver.Click("TipPanel/AffirmBtn"));
    EXPECT_TRUE(eng::App::QuitRequested());
    EXPECT_FALSE(host.Step());
  }
}

}  // namespace
}  // namespace aero::test
