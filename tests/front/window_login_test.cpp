// Typing in the real window: on a private Xvfb display, xdotool clicks the
// start screen's login fields and types an account and a password with the
// keyboard, a Chinese string goes in through the clipboard with Ctrl+V, and
// the login goes out to the logic server with exactly those values.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/host/window/window_host.h"
#include "engine/ui/ui_rect.h"
#include "front_world.h"
#include "tests/engine/render/virtual_display.h"

// (The leak suppressions for X11 and SDL are in start_screen_picture_test.cpp,
// one per program.)

namespace aero::test {
namespace {

constexpr int kW = 1280, kH = 720;

class WindowLoginTest : public FrontWorld {
 protected:
  void SetUp() override {
    FrontWorld::SetUp();
    eng::App::SetScreenSize(kW, kH);
  }

  // Runs xdotool with `args` while the window keeps running frames.
  bool Xdotool(eng::Host& host, std::vector<std::string> args) {
    args.insert(args.begin(), xdotool_);
    eng::test::Child run = eng::test::Child::Spawn(args, false);
    std::optional<int> status;
    host.RunUntil(
        [&] {
          status = run.Poll();
          return status.has_value();
        },
        10);
    host.RunFrames(3);
    return status.value_or(-1) == 0;
  }
  // A real click on the centre of the start screen's `path` (window pixels from the top left).
  bool RealClick(eng::Host& host, const std::string& path) {
    eng::SceneObject* node = Node(path);
    if (!node || !eng::RectOf(*node)) return false;
    const eng::Vector2 c = eng::RectOf(*node)->screenCenter();
    return Xdotool(host, {"mousemove", "--window", window_, std::to_string(int(c.x)),
                          std::to_string(kH - 1 - int(c.y)), "click", "1"});
  }

  std::string xdotool_;
  std::string window_;
};

TEST_F(WindowLoginTest, TypedAccountAndPasswordAndAPastedChineseNameGoOutInTheLogin) {
  const auto xvfb = eng::test::FindProgram("Xvfb");
  if (!xvfb) GTEST_SKIP() << "Xvfb is not installed";
  const auto xdotool = eng::test::FindProgram("xdotool");
  ASSERT_TRUE(xdotool) << "xdotool is not installed (scripts/deps/render.txt)";
  xdotool_ = *xdotool;
  eng::test::VirtualDisplay display;
  std::string error;
  ASSERT_TRUE(display.Start(*xvfb, error, "1600x900x24")) << error;
  const eng::test::DisplayScope useDisplay(display.display());
  ASSERT_TRUE(eng::WindowHost::DisplayAvailable());

  const std::string title = "aerolark-login-" + std::to_string(::getpid());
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

    for (int attempt = 0; attempt < 100 && window_.empty(); ++attempt) {
      eng::test::Child search =
          eng::test::Child::Spawn({xdotool_, "search", "--onlyvisible", "--name", title}, true);
      window_ = search.ReadAll(5);
      search.Wait(5);
      if (const auto end = window_.find_first_of(" \n"); end != std::string::npos) {
        window_ = window_.substr(0, end);
      }
      if (window_.empty()) host.RunFrames(2);
    }
    ASSERT_FALSE(window_.empty()) << "the window was not found on " << display.display();
    ASSERT_TRUE(Xdotool(host, {"windowfocus", "--sync", window_}));

    // Online, and the login page open, by real clicks.
    ASSERT_TRUE(RealClick(host, "OnlineBtn"));
    ASSERT_TRUE(host.RunUntil([this] { return Active("OnlineOptionList"); }, 10));
    ASSERT_TRUE(RealClick(host, "OnlineOptionList/LoginBtn"));
    ASSERT_TRUE(host.RunUntil([this] { return Active("LoginPage"); }, 10));

    // The account: typed, then a Chinese name pasted from the clipboard.
    ASSERT_TRUE(RealClick(host, "LoginPage/AccInputField"));
    ASSERT_TRUE(Xdotool(host, {"type", "--delay", "20", "pilot7x"}));
    ASSERT_TRUE(Xdotool(host, {"key", "BackSpace"}));
    ASSERT_EQ(SDL_SetClipboardText("飞鹰"), 0) << SDL_GetError();
    ASSERT_TRUE(Xdotool(host, {"key", "ctrl+v"}));
    EXPECT_EQ(FieldText("LoginPage/AccInputField"), "pilot7飞鹰");
    // The password: typed into its own field and shown masked.
    ASSERT_TRUE(RealClick(host, "LoginPage/PassInputField"));
    ASSERT_TRUE(Xdotool(host, {"type", "--delay", "20", "pw-7"}));
    EXPECT_EQ(FieldText("LoginPage/PassInputField"), "pw-7");
    EXPECT_EQ(FieldText("LoginPage/AccInputField"), "pilot7飞鹰") << "typing went to one field";
    eng::SceneObject* pass = Node("LoginPage/PassInputField");
    ASSERT_NE(pass, nullptr);
    EXPECT_EQ(pass->Get<eng::UiInputField>()->displayText(), "****");

    ASSERT_TRUE(RealClick(host, "LoginPage/LoginGameBtn"));
    std::unique_ptr<NetMsg> login;
    host.RunUntil(
        [&] {
          // Earlier messages (the version check) go by.
          while (!login && logic.QueuedCount() > 0) {
            std::unique_ptr<NetMsg> next = logic.NextMessage();
            if (next && next->GetName() == proto::CSLogin::kName) login = std::move(next);
          }
          return login != nullptr;
        },
        10);
    ASSERT_TRUE(login) << "no login went out";
    const proto::CSLogin sent = proto::Read<proto::CSLogin>(*login);
    EXPECT_EQ(sent.account, "pilot7飞鹰");
    EXPECT_EQ(sent.password, "pw-7");
    EXPECT_FALSE(eng::Log::Contains("pw-7")) << "the password is never logged";
  }
}

}  // namespace
}  // namespace aero::test
