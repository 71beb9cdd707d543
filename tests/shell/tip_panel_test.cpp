/*
 * Drives the TipPanel message box inside a whole client scene that is connected to a scripted
 * server. The tests open a box with a text, a type code and arguments, press a button with
 * simulated mouse events, and look at where the answer shows: the app's quit request, the open
 * panels, the server's messages and the calls to the Android bridge. Only one box can be shown at
 * a time, so a test must close its box before it opens another. The layout tests check which texts
 * move to the scroll box and how far that box scrolls.
 */
#include "shell/tip_panel.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/font.h"
#include "engine/ui/ui_mask.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "net/catalogue/service_msgs.h"
#include "shell/ad_controller.h"
#include "shell_net.h"
#include "shell_world.h"

namespace aero::test {
namespace {

class TipPanelTest : public ShellWorld {
 protected:
  void SetUp() override {
    ShellWorld::SetUp();
    ASSERT_TRUE(server_.Listening());
    // Set after the base set-up, which resets the app.
    eng::App::SetIsAndroidForTest(true);  // so that reward-video requests are seen
    // Built before connecting, because the scene pumps the client, and paced because the tests
    // wait for the server.
    Build({}, /*paced=*/true);
    ASSERT_TRUE(ConnectTo(server_, host()));
  }

  void Open(PanelArgs args) {
    panels().OpenPanel<TipPanel>("", std::move(args));
    host().RunFrames(1);
  }
  // Looked up anew on each call, since a pointer kept from an earlier box is no use once that box
  // has closed.
  eng::SceneObject* Box() { return OpenPanelSkin("TipPanel"); }

  // A click on the box's child at `path`.
  void Click(const std::string& path) {
    eng::SceneObject* box = Box();
    ASSERT_NE(box, nullptr);
    // Qualified because the Click declared here hides the base one. The base asserts that the
    // child exists, but a failed assert leaves only the helper, and the test goes on.
    ShellWorld::Click(box->Find(path));
  }

  // TearDown destroys the host and the scene before the fixture's members go, so the server
  // outlives both.
  TestServer server_;
};

// Covers both buttons for plain, quitting and sending types. A text without a type acts like type
// 0. Type -2 quits on either button, type -3 only on OK, and type -1 on Cancel. The sending types
// send on OK alone, with their code and list: type 7 with {3, 9} arrives as exactly that.
TEST_F(TipPanelTest, EveryTypeCodeAndButton) {
  enum Button { Ok, Cancel };
  enum StartScreen { NoStartScreen, StartScreenOpen };
  // What the press does to the app and to the box.
  enum Ends { Closes, QuitsAndCloses, QuitsLeavingItOpen };
  const std::string t = "t";
  const struct {
    const char* name;
    PanelArgs args;
    Button button;
    StartScreen startScreen;
    Ends ends;
    std::optional<proto::CSBehaviorAffirm> sent;
  } cases[] = {
      {"text alone, OK", {std::string("好")}, Ok, NoStartScreen, Closes, std::nullopt},
      {"text alone, Cancel", {std::string("好")}, Cancel, NoStartScreen, Closes, std::nullopt},
      {"0 OK", {t, 0, std::monostate{}}, Ok, NoStartScreen, Closes, std::nullopt},
      {"0 Cancel", {t, 0, std::monostate{}}, Cancel, NoStartScreen, Closes, std::nullopt},
      {"-3 OK quits", {t, -3, std::monostate{}}, Ok, NoStartScreen, QuitsAndCloses, std::nullopt},
      {"-3 Cancel closes", {t, -3, std::monostate{}}, Cancel, NoStartScreen, Closes, std::nullopt},
      {"-2 OK quits", {t, -2, std::monostate{}}, Ok, NoStartScreen, QuitsAndCloses, std::nullopt},
      {"-2 Cancel quits",
       {t, -2, std::monostate{}},
       Cancel,
       NoStartScreen,
       QuitsLeavingItOpen,
       std::nullopt},
      {"-1 OK without start screen",
       {t, -1, std::monostate{}},
       Ok,
       NoStartScreen,
       Closes,
       std::nullopt},
      {"-1 Cancel quits",
       {t, -1, std::monostate{}},
       Cancel,
       StartScreenOpen,
       QuitsLeavingItOpen,
       std::nullopt},
      {"7 OK sends",
       {t, 7, std::vector<int>{3, 9}},
       Ok,
       NoStartScreen,
       Closes,
       proto::CSBehaviorAffirm{7, {3, 9}}},
      {"7 Cancel sends nothing",
       {t, 7, std::vector<int>{3, 9}},
       Cancel,
       NoStartScreen,
       Closes,
       std::nullopt},
      {"-5 OK sends at once",
       {t, -5, std::monostate{}},
       Ok,
       NoStartScreen,
       Closes,
       proto::CSBehaviorAffirm{-5, {}}},
      {"2 OK sends at once",
       {t, 2, std::vector<int>{}},
       Ok,
       NoStartScreen,
       Closes,
       proto::CSBehaviorAffirm{2, {}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the quit request of the row before, which would otherwise fail the next row that only
    // closes its box.
    eng::App::ResetForTest();
    eng::App::SetIsAndroidForTest(true);
    if (c.startScreen == StartScreenOpen) {
      panels().OpenPanel("LoginPanel");
    } else {
      // The scene starts with the start screen open, so rows without one have to close it.
      panels().ClosePanel("LoginPanel");
    }
    Open(c.args);
    ASSERT_NE(Box(), nullptr);
    Click(c.button == Ok ? "AffirmBtn" : "CancelBtn");
    EXPECT_EQ(eng::App::QuitRequested(), c.ends != Closes);
    EXPECT_EQ(panels().IsOpen("TipPanel"), c.ends == QuitsLeavingItOpen);
    if (c.sent) {
      // Must take the expected message before NextSentName runs, which would otherwise return this
      // message's name and not the marker's.
      auto got = server_.Expect<proto::CSBehaviorAffirm>();
      ASSERT_TRUE(got);
      EXPECT_EQ(got->tipType, c.sent->tipType);
      EXPECT_EQ(got->affirmArgs, c.sent->affirmArgs);
    }
    EXPECT_EQ(NextSentName(server_), "CSGetRankInfo") << "nothing else was sent";
    EXPECT_TRUE(eng::AndroidBridge::Calls().empty()) << "no reward video asked for";
    // A box still open here would make the next row's box be dropped, and its click would land on
    // the old one.
    panels().ClosePanel("TipPanel");  // the boxes that quit stay open
  }
}

TEST_F(TipPanelTest, UpdateOfferStartsTheUpdateOfTheOpenStartScreen) {
  ASSERT_TRUE(panels().IsOpen("LoginPanel"));
  Open({std::string("当前客户端版本已过时"), -1, std::monostate{}});
  Click("AffirmBtn");
  // Opening the start screen has already written to the log, so back() has an entry to read even
  // if the button did nothing.
  EXPECT_EQ(loginLog.back(), "AffirmUpdateVersion");
  EXPECT_FALSE(panels().IsOpen("TipPanel"));
  EXPECT_FALSE(eng::App::QuitRequested());
}

TEST_F(TipPanelTest, RewardTypesWaitForTheVideo) {
  for (int type : {1, 4, 5}) {
    SCOPED_TRACE(type);
    // The calls are compared as a whole list below, so those of the previous type must go first.
    eng::AndroidBridge::ClearCalls();
    Open({std::string("看视频领奖励"), type, std::vector<int>{8}});
    Click("AffirmBtn");
    EXPECT_FALSE(panels().IsOpen("TipPanel")) << "the box does not wait";
    EXPECT_EQ(eng::AndroidBridge::Calls(),
              (std::vector<eng::AndroidCall>{{"UserOptToWatchAD", std::nullopt}}));
    EXPECT_EQ(NextSentName(server_), "CSGetRankInfo") << "held until the video ends";

    // Plays the bridge's report that the reward was earned. It is delivered during the next frame,
    // and only then does the held message go out, with the type and arguments of a box that has
    // already closed.
    eng::AndroidBridge::QueueCallback("ADController", "HandleReward", "");
    host().RunFrames(1);
    auto got = server_.Expect<proto::CSBehaviorAffirm>();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->tipType, type);
    EXPECT_EQ(got->affirmArgs, std::vector<int>{8});
  }
}

TEST_F(TipPanelTest, ASecondBoxWhileOneIsShownIsDropped) {
  Open({std::string("first"), 7, std::vector<int>{1}});
  // Kept to show that the second Open leaves the same object in place, not a new one with the old
  // text.
  eng::SceneObject* box = Box();
  Open({std::string("second"), -2, std::monostate{}});
  EXPECT_EQ(Box(), box);
  ASSERT_TRUE(TipPanel::instance);
  EXPECT_EQ(TipPanel::instance->tipText, "first");
  EXPECT_EQ(TipPanel::instance->tipType, 7);
  EXPECT_EQ(box->Find("TipText")->Get<eng::UiText>()->text(), "first");
  Click("CancelBtn");
  EXPECT_FALSE(TipPanel::instance) << "absent once closed";
}

// The game's template with the short text at another font size.
void WriteTipTemplate(const std::filesystem::path& folder, int fontSize) {
  // Read from the source tree, not from the test's folder, so each call starts from the unchanged
  // template.
  std::ifstream in(SourceDir() / "assets" / "templates" / "TipPanel.json");
  eng::Json json = eng::Json::parse(in);
  // Only direct children are visited, so the TipText nested under TextRect/Mask keeps its font
  // size.
  for (eng::Json& child : json["children"]) {
    if (child["name"] != "TipText") continue;
    for (eng::Json& component : child["components"]) {
      if (component["type"] == "Text") component["fontSize"] = fontSize;
    }
  }
  eng::test::WriteText(folder / "TipPanel.json", json.dump());
  // Without this the next box could be built from the template as it was cached before.
  eng::Templates::ClearCache();
}

// A font size whose line height times some line count (1 to 12) is exactly `height`.
std::optional<std::pair<int, int>> SizeAndLinesFor(float height) {
  // The product is compared exactly, because the test needs heights right at the limit. If line
  // heights are whole numbers, 150 can be 10 lines of 15, but 151 is prime and needs a single line
  // of 151, so large sizes must be tried too.
  for (int size = 8; size <= 200; ++size) {
    const float line = eng::Font::Default().Line(size).lineHeight;
    for (int lines = 1; lines <= 12; ++lines) {
      if (line * static_cast<float>(lines) == height) return std::pair{size, lines};
    }
  }
  return std::nullopt;
}

// Has no newline at the end, so Lines(3) is three lines with two breaks. Any n below 2 gives one
// line.
std::string Lines(int n) {
  std::string text = "第1行";
  for (int i = 2; i <= n; ++i) text += "\n第" + std::to_string(i) + "行";
  return text;
}

TEST_F(TipPanelTest, TextsTallerThan150GoToTheScrollBox) {
  const std::filesystem::path folder = eng::Templates::Folder();
  // 150 is the last height that stays in the short text, and 151 already goes to the scroll box.
  for (float height : {150.0f, 151.0f}) {
    SCOPED_TRACE(height);
    const auto found = SizeAndLinesFor(height);
    if (!found) {
      ADD_FAILURE() << "the UI font has no size giving a text exactly " << height << " high";
      // Goes on to the other height, so one missing size does not hide the result of the other.
      continue;
    }
    WriteTipTemplate(folder, found->first);
    Open({Lines(found->second)});
    ASSERT_NE(Box(), nullptr);
    auto* shortText = Box()->Find("TipText")->Get<eng::UiText>();
    EXPECT_EQ(shortText->preferredHeight(), height);
    EXPECT_EQ(Box()->Find("TipText")->ownActive(), height <= 150);
    EXPECT_EQ(Box()->Find("TextRect")->ownActive(), height > 150);
    // The scroll box's text is filled in either case; only which of the two is active depends on
    // the height.
    EXPECT_EQ(Box()->Find("TextRect/Mask/TipText")->Get<eng::UiText>()->text(),
              Lines(found->second));
    Click("CancelBtn");
  }
}

TEST_F(TipPanelTest, TheGameTemplateWrapsLongTextsIntoTheScrollBox) {
  Open({std::string("网络连接失败")});
  EXPECT_TRUE(Box()->Find("TipText")->ownActive());
  EXPECT_FALSE(Box()->Find("TextRect")->ownActive());
  Click("AffirmBtn");

  std::string notice;
  // The notice has no line breaks, so its height comes from wrapping alone.
  for (int i = 0; i < 12; ++i) notice += "本次维护期间服务器将暂停开放，请耐心等待。";
  Open({notice});
  EXPECT_FALSE(Box()->Find("TipText")->ownActive());
  EXPECT_TRUE(Box()->Find("TextRect")->ownActive());
  EXPECT_EQ(Box()->Find("TextRect/Mask/TipText")->Get<eng::UiText>()->text(), notice);
  EXPECT_EQ(Box()->parent()->name(), "Tips");
}

}  // namespace
}  // namespace aero::test

namespace aero::test {
namespace {

// A long text in the game's template: the scroll box shows it from its first
// line inside its mask, and the wheel and a drag scroll it to its very end
// and no further.
TEST_F(TipPanelTest, LongTextScrollsInsideItsMaskToItsEnd) {
  Open({Lines(40)});
  eng::SceneObject* box = Box();
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->Find("TextRect")->activeInTree());
  auto* text = box->Find("TextRect/Mask/TipText")->Get<eng::UiText>();
  const eng::RectF mask = eng::RectOf(*box->Find("TextRect/Mask"))->screenRect();
  // A function, because scrolling moves the text and each check needs its present place; the mask
  // stays still and is read once.
  auto textRect = [&] { return eng::RectOf(text->object())->screenRect(); };
  EXPECT_FLOAT_EQ(textRect().height, text->preferredHeight());
  // The text must be taller than the mask, or there would be nothing to scroll.
  EXPECT_GT(textRect().height, mask.height);
  EXPECT_FLOAT_EQ(textRect().yMax(), mask.yMax());  // the first line at the top
  // The mask clips the text's drawing and hits (the text lies beyond it).
  EXPECT_TRUE(eng::UiMask::ClipOf(text->object()).has_value());

  const eng::Vector2 centre = mask.center();
  // Far more than the text can scroll, so the check below shows that the movement stops at the
  // end.
  eng::Input::QueueWheel(centre, {0, -1000});
  host().RunFrames(1);
  EXPECT_FLOAT_EQ(textRect().yMin(), mask.yMin()) << "the last line at the bottom";
  // Dragging down goes back towards the start, and stops there.
  eng::Input::Queue({.kind = eng::InputEvent::Kind::MouseDown, .button = 0, .position = centre});
  eng::Input::Queue({.kind = eng::InputEvent::Kind::MouseMove,
                     .button = 0,
                     .position = centre + eng::Vector2{0, -2000}});
  eng::Input::Queue({.kind = eng::InputEvent::Kind::MouseUp,
                     .button = 0,
                     .position = centre + eng::Vector2{0, -2000}});
  // Press, move and release are all handled in this one frame.
  host().RunFrames(1);
  EXPECT_FLOAT_EQ(textRect().yMax(), mask.yMax());
  EXPECT_TRUE(panels().IsOpen("TipPanel")) << "dragging clicks nothing";
  // The button must still work after a drag.
  Click("AffirmBtn");
  EXPECT_FALSE(panels().IsOpen("TipPanel"));
}

}  // namespace
}  // namespace aero::test
