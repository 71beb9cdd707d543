// The quit confirmation as a player meets it, through the script driver.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/host/driver/script_driver.h"
#include "shell_world.h"

namespace aero::test {
namespace {

// Each script runs as a single text against the built scene, and its steps depend on the state the
// earlier ones left.
class QuitScriptTest : public ShellWorld {
 protected:
  void SetUp() override {
    ShellWorld::SetUp();
    Build();
    driver_ = std::make_unique<eng::ScriptDriver>(host(), dump_);
    // Lets scripts name a panel by its type, as in TipPanel/AffirmBtn, and finds the skin that is
    // open at that moment.
    driver_->SetPanelResolver(OpenPanelSkin);
  }
  eng::ScriptResult Run(std::string_view script) { return driver_->RunText(script); }

  // Declared before driver_, so it is destroyed after the driver that was given this stream.
  std::ostringstream dump_;
  std::unique_ptr<eng::ScriptDriver> driver_;
};

TEST_F(QuitScriptTest, EscapeThenOkQuitsTheApp) {
  const eng::ScriptResult result = Run(R"(
    frames 2
    expect-open LoginPanel
    expect-closed TipPanel
    key Escape
    expect-open TipPanel
    expect-text TipPanel/TipText "是否退出游戏?"
    expect-active TipPanel/TipText true
    expect-active TipPanel/TextRect false
    click TipPanel/AffirmBtn
  )");
  EXPECT_EQ(result.exitCode, 0) << result.message;
  EXPECT_TRUE(eng::App::QuitRequested()) << "the box asked the platform to quit";
  EXPECT_FALSE(host().Step()) << "no frame runs after the quit request";
}

TEST_F(QuitScriptTest, EscapeThenCancelKeepsTheAppRunning) {
  // The three frames after the cancel show that the host still runs, before the start screen is
  // checked again.
  const eng::ScriptResult result = Run(R"(
    frames 2
    key Escape
    expect-open TipPanel
    click TipPanel/CancelBtn
    expect-closed TipPanel
    frames 3
    expect-open LoginPanel
  )");
  EXPECT_EQ(result.exitCode, 0) << result.message;
  EXPECT_FALSE(eng::App::QuitRequested());
}

}  // namespace
}  // namespace aero::test
