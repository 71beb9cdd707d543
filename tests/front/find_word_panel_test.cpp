// The password panel over the start screen against the scripted logic
// server: recovery (mode 1) and change (any other mode), their empty-input
// tips, the code countdown, the message fields in order, and the result box
// with its picture, taken only through an open start screen.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/renderer.h"
#include "front/find_word_panel.h"
#include "front/screenshot.h"
#include "front_world.h"
#include "shell/panel_mgr.h"

namespace aero::test {
namespace {

// Lookups here start from the skin of the open password panel, while Node, Active and Text of
// FrontWorld start from the start screen's skin. Nothing is cached, so each check sees the panel
// as it is at that moment, open or closed.
class FindWordPanelTest : public FrontWorld {
 protected:
  void SetUp() override {
    FrontWorld::SetUp();
    eng::App::SetScreenSize(320, 180);
  }
  // Online on the start screen, then the panel through its entry button.
  void OpenFrom(const char* entry) {
    // The order matters: Start builds the host and the driver that the later steps use, and
    // GoOnline returns once the start screen's TopRightTran, which holds both entry buttons, is
    // active.
    Start();
    eng::Renderer::Install(host().loop());
    GoOnline();
    ASSERT_TRUE(driver().Click(std::string("LoginPanel/TopRightTran/") + entry));
    ASSERT_NE(PanelNode(""), nullptr) << "the panel opened";
  }
  // An empty path gives the skin itself, so PanelNode("") is null exactly when no skin is found
  // for the panel; the tests use it to ask whether the panel is open.
  eng::SceneObject* PanelNode(const std::string& path) {
    eng::SceneObject* skin = OpenPanelSkin(FindWordPanel::kTypeName);
    if (!skin || path.empty()) return skin;
    return skin->Find(path);
  }
  // Reads the node's own flag, not its parents'. A missing node counts as inactive.
  bool PanelActive(const std::string& path) {
    eng::SceneObject* node = PanelNode(path);
    return node && node->ownActive();
  }
  bool PanelInteractable(const std::string& path) {
    eng::SceneObject* node = PanelNode(path);
    eng::UiSelectable* widget = node ? node->Get<eng::UiSelectable>() : nullptr;
    return widget && widget->interactable();
  }
  // The "(no text)" result keeps a missing node or widget apart from a label that is really empty.
  std::string PanelText(const std::string& path) {
    eng::SceneObject* node = PanelNode(path);
    eng::UiText* text = node ? node->Get<eng::UiText>() : nullptr;
    return text ? text->text() : "(no text)";
  }
  // Sets the field's text directly instead of sending keys through the driver; a wrong path fails
  // the test with that path in the message.
  void Type(const std::string& path, const std::string& text) {
    eng::SceneObject* node = PanelNode(path);
    eng::UiInputField* field = node ? node->Get<eng::UiInputField>() : nullptr;
    ASSERT_NE(field, nullptr) << path;
    field->SetText(text);
  }
  eng::DriverStatus Tap(const std::string& path) { return driver().Click("FindWordPanel/" + path); }
  static bool AnyLogLineHas(const std::string& text) {
    for (const eng::LogLine& line : eng::Log::Lines()) {
      if (line.text.find(text) != std::string::npos) return true;
    }
    return false;
  }
};

TEST_F(FindWordPanelTest, RecoverySendsTheCodeRequestAndTheRecoveryAndKeepsAPictureOfTheResult) {
  OpenFrom("FindWordBtn");
  EXPECT_TRUE(PanelActive("Find"));
  EXPECT_FALSE(PanelActive("Change"));

  ASSERT_TRUE(Tap("Find/GetYZMBtn"));
  EXPECT_TRUE(TipShown(FindWordPanel::kNoPhoneTip));
  ASSERT_TRUE(Tap("Find/YesBtn"));
  EXPECT_TRUE(TipShown(FindWordPanel::kBadInputTip));
  // A countdown would take the button only in the frame after the tap, so frames must pass before
  // a still usable button means anything.
  host().RunFrames(2);
  EXPECT_TRUE(PanelInteractable("Find/GetYZMBtn")) << "no countdown without a phone";
  // The rank request is the next name the server sees, so neither refused tap put a message ahead
  // of it.
  EXPECT_EQ(NextSentName(logic), proto::CSGetRankInfo::kName) << "nothing was sent";

  Type("Find/PhoneID", "13800000000");
  ASSERT_TRUE(Tap("Find/YesBtn"));
  EXPECT_EQ(NextSentName(logic), proto::CSGetRankInfo::kName) << "no code yet: nothing sent";
  ASSERT_TRUE(Tap("Find/GetYZMBtn"));
  const auto codeRequest = logic.Expect<proto::CSFindPassYZM>();
  ASSERT_TRUE(codeRequest);
  EXPECT_EQ(codeRequest->mobile, "13800000000");

  Type("Find/YZM", "4321");
  ASSERT_TRUE(Tap("Find/YesBtn"));
  const auto recovery = logic.Expect<proto::CSFindPWD>();
  ASSERT_TRUE(recovery);
  EXPECT_EQ(recovery->mobile, "13800000000");
  EXPECT_EQ(recovery->verifyCode, "4321");

  ASSERT_TRUE(logic.Send(proto::SCFindPWDBack{"账号:pilot7\n新密码:Np4x9Q"}));
  ASSERT_TRUE(RunUntil([] { return TipPanel::instance.get() != nullptr; }));
  // The box shows the server's two lines unchanged, plus a third line from the client asking the
  // player to save a screenshot.
  EXPECT_EQ(TipPanel::instance->tipText, "账号:pilot7\n新密码:Np4x9Q\n(请截图保存)");
  EXPECT_EQ(TipPanel::instance->tipType, 0) << "an information box";
  // The picture is saved some frames after the box opens, so this waits for the log line instead
  // of testing it at once.
  ASSERT_TRUE(RunUntil([] { return Logged(Screenshot::kSavedLog); }));
  EXPECT_NE(PanelNode(""), nullptr) << "the panel stays open";
}

TEST_F(FindWordPanelTest, TheCodeButtonCountsDownSixtySecondsFromTheNextFrame) {
  OpenFrom("FindWordBtn");
  Type("Find/PhoneID", "13800000000");
  // The full countdown takes 60 x 64 = 3840 frames, a minute of engine time; unpaced, the frames
  // need not keep to real time.
  host().SetPaced(false);
  ASSERT_TRUE(Tap("Find/GetYZMBtn"));
  ASSERT_TRUE(logic.Expect<proto::CSFindPassYZM>());
  // The tap's frame ran; the countdown took the button in the frame after it.
  host().RunFrames(1);
  // Each label lasts 64 frames: "60s" still stands after 63 more frames and the 64th turns it to
  // "59s". The 64th frame of "1s" brings back the idle text and the usable button, which is tested
  // after the loop.
  for (int seconds = 60; seconds >= 1; --seconds) {
    const std::string shown = std::to_string(seconds) + "s";
    ASSERT_EQ(PanelText("Find/GetYZMBtn/Text"), shown);
    ASSERT_FALSE(PanelInteractable("Find/GetYZMBtn")) << shown;
    host().RunFrames(63);
    ASSERT_EQ(PanelText("Find/GetYZMBtn/Text"), shown) << "still within its second";
    host().RunFrames(1);
  }
  EXPECT_EQ(PanelText("Find/GetYZMBtn/Text"), FindWordPanel::kCodeIdleText);
  EXPECT_TRUE(PanelInteractable("Find/GetYZMBtn"));
}

TEST_F(FindWordPanelTest, ChangeTestsEveryInputAndSendsTheAccountFirst) {
  OpenFrom("ChangeWordBtn");
  EXPECT_TRUE(PanelActive("Change"));
  EXPECT_FALSE(PanelActive("Find"));

  Type("Change/PhoneID", "13900000000");
  Type("Change/YZM", "8765");
  Type("Change/NewPWD", "Secret-42");
  // The other three fields are filled, so the refusal can come only from the empty account.
  ASSERT_TRUE(Tap("Change/YesBtn"));
  EXPECT_TRUE(TipShown(FindWordPanel::kBadInputTip)) << "only the account is empty";
  EXPECT_EQ(NextSentName(logic), proto::CSGetRankInfo::kName) << "nothing was sent";

  // The account is still empty here, so asking for a code in change mode needs the phone but not
  // the account.
  ASSERT_TRUE(Tap("Change/GetYZMBtn"));
  const auto codeRequest = logic.Expect<proto::CSChangePwdYZM>();
  ASSERT_TRUE(codeRequest);
  EXPECT_EQ(codeRequest->mobile, "13900000000");

  Type("Change/Account", "pilot7");
  ASSERT_TRUE(Tap("Change/YesBtn"));
  // Taken as a raw message and read string by string, so that the order of the fields on the wire
  // is tested, not just their values.
  std::unique_ptr<NetMsg> change = logic.ExpectMessage(proto::CSChangePWD::kName);
  ASSERT_TRUE(change);
  // The first string is read past without a check; the account must come straight after it.
  change->ReadString();
  EXPECT_EQ(change->ReadString(), "pilot7");
  EXPECT_EQ(change->ReadString(), "13900000000");
  EXPECT_EQ(change->ReadString(), "8765");
  EXPECT_EQ(change->ReadString(), "Secret-42");
  EXPECT_EQ(change->Remaining(), 0u);
  // Each confirmation that passes the test goes out again.
  ASSERT_TRUE(Tap("Change/YesBtn"));
  EXPECT_TRUE(logic.ExpectMessage(proto::CSChangePWD::kName));
  // Tested after both sends, so it covers the repeated confirmation too.
  EXPECT_FALSE(AnyLogLineHas("Secret-42")) << "the new password is never logged";

  // "NoBtn" closes the panel and its handler goes with it.
  ASSERT_TRUE(Tap("Change/NoBtn"));
  host().RunFrames(1);
  EXPECT_EQ(PanelNode(""), nullptr);
  ASSERT_TRUE(logic.Send(proto::SCFindPWDBack{"修改成功"}));
  EXPECT_EQ(NextSentName(logic), proto::CSGetRankInfo::kName);
  // These frames give a box time to open, so that its absence shows the late result had no effect.
  host().RunFrames(3);
  EXPECT_EQ(TipPanel::instance.get(), nullptr);
}

TEST_F(FindWordPanelTest, WithTheStartScreenClosedTheResultBoxOpensWithoutAPicture) {
  Start();
  eng::Renderer::Install(host().loop());
  GoOnline();
  panels().ClosePanel(LoginPanel::kTypeName);
  host().RunFrames(1);
  ASSERT_EQ(LoginPanel::instance.get(), nullptr);
  // The entry buttons went with the start screen, so the panel is opened through the manager, with
  // the mode as its argument.
  panels().OpenPanel(FindWordPanel::kTypeName, "", {7});
  EXPECT_TRUE(PanelActive("Change")) << "any mode but 1 is a change";
  ASSERT_TRUE(logic.Send(proto::SCFindPWDBack{"修改成功"}));
  ASSERT_TRUE(RunUntil([] { return TipPanel::instance.get() != nullptr; }));
  // The box is already up; the extra frames leave room for a picture to be saved before the log is
  // searched for it.
  host().RunFrames(2);
  EXPECT_FALSE(Logged(Screenshot::kSavedLog));
}

}  // namespace
}  // namespace aero::test
