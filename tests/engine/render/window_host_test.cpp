// The window host on a virtual display: it opens a window of the screen's
// size, shows the rendered UI screen, a real (synthetic) mouse click on a
// button reaches the button's listener once, the mouse is touch 0 meanwhile,
// and the Escape key lets the game quit cleanly. The test starts its own
// Xvfb on a free display number and skips only when Xvfb is not installed.
#include "engine/host/window/window_host.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/platform/app.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"

extern char** environ;

// X11 and SDL keep some allocations for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libX11.so\nleak:libxcb\nleak:libSDL2\nleak:libdbus\nleak:libXi.so\n";
}

namespace eng {
namespace {

std::optional<std::string> FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    const std::size_t end = std::min(dirs.find(':', start), dirs.size());
    const std::string candidate = dirs.substr(start, end - start) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return std::nullopt;
}

// A child process whose stdout can be captured; stderr goes to /dev/null.
struct Child {
  pid_t pid = -1;
  int out = -1;  // read end of its stdout, or -1

  Child() = default;
  Child(Child&& other) noexcept
      : pid(std::exchange(other.pid, -1)), out(std::exchange(other.out, -1)) {}
  Child& operator=(Child&& other) noexcept {
    std::swap(pid, other.pid);
    std::swap(out, other.out);
    return *this;
  }
  // A child still running when the test ends (a failed check) is stopped.
  ~Child() {
    Kill();
    if (out >= 0) ::close(out);
  }

  static Child Spawn(const std::vector<std::string>& args, bool captureOut, int keepFd = -1) {
    Child c;
    int pipeFds[2] = {-1, -1};
    if (captureOut && ::pipe(pipeFds) != 0) return c;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (captureOut) {
      posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
      posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    } else if (keepFd != 1) {
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    }
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (posix_spawn(&c.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) c.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    if (captureOut) {
      ::close(pipeFds[1]);
      c.out = pipeFds[0];
    }
    return c;
  }

  // The exit status once the child has ended, nothing while it runs.
  std::optional<int> Poll() {
    if (pid <= 0) return -1;
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) != pid) return std::nullopt;
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Waits at most `seconds`; kills the child if it is still running then.
  int Wait(double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (auto status = Poll()) return *status;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Kill();
    return -1;
  }

  // Reads its stdout to the end (bounded by `seconds`).
  std::string ReadAll(double seconds) {
    std::string text;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (out >= 0 && std::chrono::steady_clock::now() < end) {
      pollfd p{out, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      char buffer[256];
      const ssize_t n = ::read(out, buffer, sizeof buffer);
      if (n <= 0) break;
      text.append(buffer, std::size_t(n));
    }
    if (out >= 0) ::close(out);
    out = -1;
    return text;
  }

  void Kill() {
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
  }
};

// A private X server: Xvfb picks a free display number and tells it through a pipe.
class VirtualDisplay {
 public:
  bool Start(const std::string& xvfb, std::string& error) {
    int fds[2];
    if (::pipe(fds) != 0) {
      error = "pipe failed";
      return false;
    }
    server_ = Child::Spawn({xvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0",
                            "1024x768x24", "-nolisten", "tcp", "-noreset"},
                           false);
    ::close(fds[1]);
    std::string number;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
      pollfd p{fds[0], POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char c;
      if (::read(fds[0], &c, 1) != 1) break;
      number += c;
    }
    ::close(fds[0]);
    if (number.empty() || number.back() != '\n') {
      error = "Xvfb did not report a display";
      server_.Kill();
      return false;
    }
    number.pop_back();
    display_ = ":" + number;
    return true;
  }
  ~VirtualDisplay() {
    if (server_.pid <= 0) return;
    ::kill(server_.pid, SIGTERM);
    if (server_.Wait(5) < 0) server_.Kill();
  }
  const std::string& display() const { return display_; }

 private:
  Child server_;
  std::string display_;
};

// Quits on Escape; notes whether touch 0 was seen and whether the quit calls ran.
struct Watcher : Behaviour {
  int maxTouches = 0;
  Vector2 touchAt;
  bool quitDelivered = false;
  void OnUpdate() override {
    if (Input::TouchCount() > maxTouches) {
      maxTouches = Input::TouchCount();
      touchAt = Input::GetTouch(0).position;
    }
    if (Input::GetKeyDown(Key::Escape)) App::Quit();
  }
  void OnApplicationQuit() override { quitDelivered = true; }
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

  Time::Reset();
  App::ResetForTest();
  Input::Reset();
  App::SetScreenSize(kW, kH);
  Scene scene;
  SceneObject* canvas = scene.Create("Canvas");
  canvas->AddComponent<UiCanvas>();
  SceneObject* button = scene.Create("OnlineBtn", canvas);
  button->AddComponent<UiRect>()->SetSize({200, 80});
  button->transform().SetPosition({kW / 2, kH / 2, 0});  // centred: [220, 420) x [140, 220)
  button->AddComponent<UiImage>()->SetColor(kButtonColour);
  int clicks = 0;
  button->AddComponent<UiButton>()->AddClickListener([&] { ++clicks; });
  Watcher* watcher = scene.Create("Watcher")->AddComponent<Watcher>();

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
  App::ResetForTest();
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
