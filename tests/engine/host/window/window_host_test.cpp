// The window host on a virtual display: it opens a window of the screen's
// size, shows the rendered UI screen, a real (synthetic) mouse click on a
// button reaches the button's listener once, the mouse is touch 0 meanwhile,
// and the Escape key lets the game quit cleanly. The test starts its own
// Xvfb on a free display number and skips only when Xvfb is not installed.
#include "engine/host/window/window_host.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <optional>
#include <string>

#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/platform/app.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "tests/engine/render/virtual_display.h"
#include "tests/support/process_state.h"

// X11 and SDL keep some allocations for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libX11.so\nleak:libxcb\nleak:libSDL2\nleak:libdbus\nleak:libXi.so\n";
}

namespace eng {
namespace {

using test::Child;
using test::FindProgram;
using test::VirtualDisplay;

// Quits on Escape; notes whether touch 0 was seen and whether the quit calls ran.
struct Watcher : Behaviour {
  int maxTouches = 0;
  Vector2 touchAt;
  bool quitDelivered = false;
  void OnFrame() override {
    if (Input::TouchCount() > maxTouches) {
      maxTouches = Input::TouchCount();
      touchAt = Input::TouchAt(0).position;
    }
    if (Input::KeyPressed(Key::Escape)) App::Quit();
  }
  void OnQuit() override { quitDelivered = true; }
};

constexpr int kW = 640, kH = 360;
const Color kButtonColour = Color::FromBytes(40, 120, 200);

TEST(WindowHostTest, OpensShowsTheScreenTakesARealClickAndQuitsOnEscape) {
  const auto xvfb = FindProgram("Xvfb");
  if (!xvfb) GTEST_SKIP() << "Xvfb is not installed";
  const auto xdotool = FindProgram("xdotool");
  ASSERT_TRUE(xdotool) << "xdotool is not installed (scripts/deps/render.txt)";
  VirtualDisplay display;
  std::string error;
  ASSERT_TRUE(display.Start(*xvfb, error)) << error;
  ::setenv("DISPLAY", display.display().c_str(), 1);
  ::unsetenv("WAYLAND_DISPLAY");
  ASSERT_TRUE(WindowHost::DisplayAvailable());

  eng::test::ResetProcessState();
  Input::Reset();
  App::SetScreenSize(kW, kH);
  Scene scene;
  SceneObject* canvas = scene.Create("Canvas");
  canvas->Add<UiCanvas>();
  SceneObject* button = scene.Create("OnlineBtn", canvas);
  button->Add<UiRect>()->SetSize({200, 80});
  button->transform().SetPosition({kW / 2, kH / 2, 0});  // centred: [220, 420) x [140, 220)
  button->Add<UiImage>()->SetColor(kButtonColour);
  int clicks = 0;
  button->Add<UiButton>()->AddClickListener([&] { ++clicks; });
  Watcher* watcher = scene.Create("Watcher")->Add<Watcher>();

  const std::string title = "aerolark-window-test-" + std::to_string(::getpid());
  {
    WindowHost host(scene, {.title = title, .vsync = false, .softwareRenderer = true});
    ASSERT_TRUE(host.open());
    ASSERT_EQ(host.RunFrames(5), 5);
    EXPECT_GT(host.lastFrameTime(), 0);
    EXPECT_LE(host.lastFrameTime(), 0.1);

    // The frame buffer and the window both show the button.
    EXPECT_EQ(Renderer::frameBuffer().Pixel(kW / 2, kH / 2), Rgba8::From(kButtonColour));
    SDL_Renderer* renderer = SDL_GetRenderer(SDL_GetWindowFromID(host.windowId()));
    ASSERT_NE(renderer, nullptr);
    Uint8 shown[4] = {};
    const SDL_Rect centre{kW / 2, kH / 2, 1, 1};
    ASSERT_EQ(SDL_RenderReadPixels(renderer, &centre, SDL_PIXELFORMAT_RGBA32, shown, 4), 0)
        << SDL_GetError();
    EXPECT_EQ(shown[0], 40);
    EXPECT_EQ(shown[1], 120);
    EXPECT_EQ(shown[2], 200);

    // Find the window on the display (it is mapped after a few frames).
    std::string id;
    for (int attempt = 0; attempt < 100 && id.empty(); ++attempt) {
      Child search = Child::Spawn({*xdotool, "search", "--onlyvisible", "--name", title}, true);
      id = search.ReadAll(5);
      search.Wait(5);
      while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
      if (const auto nl = id.find('\n'); nl != std::string::npos) id = id.substr(0, nl);
      if (id.empty()) host.RunFrames(2);
    }
    ASSERT_FALSE(id.empty()) << "the window was not found on " << display.display();

    // Window pixels count from the top left: the button's centre is (320, 180) either way.
    Child click =
        Child::Spawn({*xdotool, "mousemove", "--window", id, "320", "180", "click", "1"}, false);
    std::optional<int> clickStatus;
    EXPECT_TRUE(host.RunUntil(
        [&] {
          if (!clickStatus) clickStatus = click.Poll();
          return clickStatus && clicks > 0;
        },
        10));
    host.RunFrames(5);
    EXPECT_EQ(clickStatus.value_or(-1), 0);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(watcher->maxTouches, 1);
    EXPECT_NEAR(watcher->touchAt.x, 320.5f, 1);
    EXPECT_NEAR(watcher->touchAt.y, 179.5f, 1);

    // A real Escape key: the game asks to quit and the loop ends.
    Child key = Child::Spawn({*xdotool, "windowfocus", id, "key", "Escape"}, false);
    EXPECT_TRUE(host.RunUntil([] { return App::QuitRequested(); }, 10));
    EXPECT_EQ(key.Wait(5), 0);
    EXPECT_FALSE(host.Step());
    host.Finish();
    EXPECT_TRUE(watcher->quitDelivered);
  }
  eng::test::ResetProcessState();
  Input::Reset();
}

TEST(WindowHostTest, WithoutADisplayNoWindowOpens) {
  const char* saved = std::getenv("DISPLAY");
  const std::string keep = saved ? saved : "";
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  EXPECT_FALSE(WindowHost::DisplayAvailable());
  if (!keep.empty()) ::setenv("DISPLAY", keep.c_str(), 1);
}

}  // namespace
}  // namespace eng
