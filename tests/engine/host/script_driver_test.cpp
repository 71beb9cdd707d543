// The driver's commands through its C++ API and as script text: what they do
// to the demo panel, and the messages of the lines that fail.
#include "engine/host/driver/script_driver.h"

#include <chrono>
#include <thread>

#include "driver_fixture.h"
#include "engine/platform/main_thread.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_input_field.h"
#include "engine/ui/ui_layout_group.h"
#include "engine/ui/ui_mask.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_scroll_area.h"

namespace eng::test {
namespace {

using ScriptDriverTest = DriverFixture;

TEST_F(ScriptDriverTest, TypesClicksAndReadsTextsThroughThePointerPath) {
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(driver.ExpectOpen("DemoPanel"));
  // Typing has to come before the click, because the LoginBtn listener reads AccInputField when it
  // runs; with an empty field Status would read "请输入账号" instead of the greeting.
  EXPECT_TRUE(driver.Type("DemoPanel/AccInputField", "alice"));
  EXPECT_TRUE(driver.Click("DemoPanel/LoginBtn"));
  EXPECT_EQ(Status(), "欢迎, alice");
  EXPECT_TRUE(driver.ExpectText("DemoPanel/Status", "欢迎, alice"));
  EXPECT_TRUE(driver.ExpectText("DemoPanel/AccInputField", "alice"));
  // The press selected the field on its way.
  EXPECT_TRUE(driver.Type("DemoPanel/PassInputField", "pw"));
  EXPECT_EQ(UiEvents::currentSelection(), panel->Find("PassInputField")->Get<UiSelectable>());

  EXPECT_TRUE(driver.Toggle("DemoPanel/RememberToggle", true));
  EXPECT_EQ(Status(), "记住: 开");
  EXPECT_TRUE(driver.Toggle("DemoPanel/RememberToggle", true));  // already on: no change
  // The panel's listener casts the slider's float to int before printing it, so -3 gives "音量 -3"
  // without decimals. The value must also lie in the slider's range, -8 to 2.
  EXPECT_TRUE(driver.Slide("DemoPanel/VolumeSlider", -3));
  EXPECT_EQ(Status(), "音量 -3");
  EXPECT_TRUE(driver.Key("Escape"));
  EXPECT_EQ(Status(), "返回");
  // This command takes the scene object's own name, with its "(Clone)" ending, while the other
  // commands take the panel's name. The method is one the panel registered with RegisterMethod,
  // and its argument becomes the Status text.
  EXPECT_TRUE(driver.AndroidCallback("DemoPanel(Clone)", "OnPayResult", "paid"));
  EXPECT_EQ(Status(), "paid");

  // Closing comes last, since the button's listener destroys the panel object: `panel` and
  // Status() cannot be used after it.
  EXPECT_TRUE(driver.Click("DemoPanel/CloseBtn"));
  EXPECT_TRUE(driver.ExpectClosed("DemoPanel"));
}

TEST_F(ScriptDriverTest, ControlsThatCannotBeUsedDoNothingOrFailClearly) {
  struct Case {
    const char* line;
    const char* message;  // empty: the line succeeds
  };
  // All the rows run in order against one panel, and none of them may change Status, which is
  // checked once after the loop.
  const Case cases[] = {
      {"click DemoPanel/LockedBtn", ""},  // delivered, ignored by the button
      {"click DemoPanel/HiddenBtn", "expected DemoPanel/HiddenBtn active, saw inactive"},
      {"click DemoPanel/CoveredBtn",
       "expected the press at (760, 440) to reach DemoPanel/CoveredBtn, saw "
       "Canvas/Panel/DemoPanel(Clone)/Cover"},
      {"click DemoPanel/Missing",
       "expected an object at DemoPanel/Missing, saw no object Missing in "
       "Canvas/Panel/DemoPanel(Clone)"},
      {"click NoPanel/Btn", "expected an object at NoPanel/Btn, saw no open panel NoPanel"},
      {"type DemoPanel/LoginBtn \"x\"", "expected an input field at DemoPanel/LoginBtn, saw none"},
      {"toggle DemoPanel/LoginBtn on", "expected a toggle at DemoPanel/LoginBtn, saw none"},
      {"slide DemoPanel/VolumeSlider 5", "expected a value from -8 to 2, saw 5"},
      {"key F13",
       "expected a key name (Escape, Return, Space, Backspace, Tab, Up, Down, Left, "
       "Right, A, D, S, W), saw F13"},
      {"expect-interactable DemoPanel/Title true",
       "expected a button, toggle, slider or input field at DemoPanel/Title, saw none"},
  };
  for (const Case& c : cases) {
    const DriverStatus s = driver.RunLine(c.line);
    // An empty message stands for success, so one table covers both outcomes: the LockedBtn row
    // needs ok to be true, and a row with a message needs it to be false.
    EXPECT_EQ(s.ok, *c.message == '\0') << c.line;
    EXPECT_EQ(s.message, c.message) << c.line;
  }
  // The listeners of LockedBtn and CoveredBtn would have written "locked" and "covered", so an
  // empty Status shows that neither ran, even though the LockedBtn line counted as a success.
  EXPECT_EQ(Status(), "");
  // A toggle that is not interactable does not change, and says so.
  panel->Find("RememberToggle")->Get<UiToggle>()->SetInteractable(false);
  EXPECT_EQ(driver.Toggle("DemoPanel/RememberToggle", true).message,
            "expected DemoPanel/RememberToggle on, saw off (not interactable)");
  // The value 1 used below lies within -8 to 2, so the range check cannot be what fails; only the
  // interactable flag can.
  panel->Find("VolumeSlider")->Get<UiSlider>()->SetInteractable(false);
  EXPECT_EQ(driver.Slide("DemoPanel/VolumeSlider", 1).message,
            "expected DemoPanel/VolumeSlider interactable, saw not interactable");
}

TEST_F(ScriptDriverTest, WaitsRunFramesUntilTheyHoldOrTimeOut) {
  EXPECT_EQ(driver.WaitOpen("OtherPanel", 0.25).message,
            "expected panel OtherPanel open within 0.25 s, saw it closed");
  EXPECT_TRUE(driver.Click("DemoPanel/NoticeBtn"));
  const double clicked = Time::Now();
  // The click only starts a 0.5 s DelayCall, so the panel must still be closed here. Otherwise the
  // WaitOpen that follows would have nothing to wait for and would prove nothing.
  EXPECT_TRUE(driver.ExpectClosed("NoticePanel"));
  EXPECT_TRUE(driver.WaitOpen("NoticePanel", 1));
  EXPECT_GE(Time::Now() - clicked, 0.5);
  // The upper bound allows the 0.5 s delay plus two frames of 1/64 s, 0.53125 s in all. A wait
  // that used up its whole second, rather than stopping once the panel opened, would fail here.
  EXPECT_LT(Time::Now() - clicked, 0.5 + 2.0 / 64);
  // A limit of 0 seconds still succeeds because the text is already there: the condition is tested
  // even when there is no time to wait.
  EXPECT_TRUE(driver.WaitText("NoticePanel/TipText", "系统公告\n今晚维护", 0));
  // The line break in the text seen is reported as a backslash and an n, which keeps the message
  // on one line.
  EXPECT_EQ(driver.WaitText("NoticePanel/TipText", "别的", 0.125).message,
            "expected \"别的\" at NoticePanel/TipText within 0.125 s, saw \"系统公告\\n今晚维护\"");
  EXPECT_EQ(driver.WaitActive("DemoPanel/HiddenBtn", 0.125).message,
            "expected DemoPanel/HiddenBtn active within 0.125 s, saw inactive");
  EXPECT_TRUE(driver.Click("NoticePanel/AffirmBtn"));
  EXPECT_TRUE(driver.WaitClosed("NoticePanel", 1));

  const double before = Time::Now();
  EXPECT_TRUE(driver.Wait(0.5));
  // Half a second is 32 frames of 1/64 s, and 1/64 is exact in binary, so the sum does not drift.
  // The four frames below bring the total to 0.5625 s.
  EXPECT_DOUBLE_EQ(Time::Now() - before, 0.5);
  EXPECT_TRUE(driver.Frames(4));
  EXPECT_DOUBLE_EQ(Time::Now() - before, 0.5 + 4.0 / 64);
  // At 0.02 s frames the summed times round; a wait of 2 s is still 100 frames.
  host.SetFrameTime(0.02);
  // Each round starts from a later engine time, so the sums round differently from one round to
  // the next, yet 2 / 0.02 must come to 100 frames every time, never 99 or 101.
  for (int i = 0; i < 5; ++i) {
    const long long frames = Time::FrameCount();
    EXPECT_TRUE(driver.Wait(2));
    EXPECT_EQ(Time::FrameCount() - frames, 100);
  }
}

// Unpaced, frames take microseconds: a wait for something another thread
// brings (a server's answer) still gets its seconds of wall time, while a
// plain wait counts engine time only.
TEST_F(ScriptDriverTest, UnpacedConditionWaitsAlsoGiveTheirSecondsOfWallTime) {
  SceneObject* hidden = panel->Find("HiddenBtn");
  // This check stands before the thread starts: returning from the test with a thread not yet
  // joined would end the whole process.
  ASSERT_NE(hidden, nullptr);
  std::thread answer([hidden] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    // The worker never touches the scene itself. It posts the change to the main thread, which
    // carries it out while WaitActive is running frames, so `hidden` must stay alive until then.
    MainThread().Post([hidden] { hidden->SetOwnActive(true); });
  });
  const auto began = std::chrono::steady_clock::now();
  // One second of engine time is only 64 frames of 1/64 s, which unpaced frames finish long before
  // the 150 ms answer arrives. Counting engine time alone, this wait would give up too early.
  const DriverStatus waited = driver.WaitActive("DemoPanel/HiddenBtn", 1);
  answer.join();
  EXPECT_TRUE(waited) << waited.message;
  EXPECT_GE(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(150));
  // A missing object does not end the wait at once, since it might still appear. The 0.1 s is
  // therefore spent in full, and with the 150 ms before it gives the 250 ms checked below.
  const DriverStatus late = driver.WaitActive("DemoPanel/NoSuchBtn", 0.1);
  EXPECT_FALSE(late);
  EXPECT_GE(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(250))
      << "a failing wait also took its wall time";

  const auto plain = std::chrono::steady_clock::now();
  // Five seconds are 320 frames of 1/64 s, and a plain wait has no condition that another thread
  // could meet, so it must finish well within two seconds of real time.
  EXPECT_TRUE(driver.Wait(5));
  EXPECT_LT(std::chrono::steady_clock::now() - plain, std::chrono::seconds(2));
}

TEST_F(ScriptDriverTest, ExpectationsReportWhatTheySaw) {
  // The password is typed before the table runs because two rows depend on it: its six characters
  // are what the failing password row shows as six asterisks.
  driver.Type("DemoPanel/PassInputField", "s3cret");
  struct Case {
    const char* line;
    const char* message;
  };
  // The rows cover expectations that do not hold, a screenshot with no hook set, and lines whose
  // command, arguments or quotes are wrong. RunLine gives the bare message; the "line N:" prefix
  // is added when a whole script runs through RunText.
  const Case cases[] = {
      {"expect-text DemoPanel/Title \"注册\"", "expected \"注册\", saw \"登录\""},
      // A password is never printed.
      {"expect-text DemoPanel/PassInputField \"guess\"",
       "expected the typed password, saw \"******\""},
      {"expect-active DemoPanel/HiddenBtn true", "expected active, saw inactive"},
      {"expect-interactable DemoPanel/LockedBtn true",
       "expected interactable, saw not interactable"},
      {"expect-open NoticePanel", "expected panel NoticePanel open, saw it closed"},
      {"expect-closed DemoPanel", "expected panel DemoPanel closed, saw it open"},
      {"expect-log \"never logged\"", "expected a log line with \"never logged\", saw none"},
      {"screenshot shot.png",
       "expected a frame buffer to save (the renderer's screenshot hook), saw no hook set"},
      {"wiggle DemoPanel", "expected a command, saw \"wiggle\""},
      {"click", "expected the arguments click TARGET, saw 0 arguments"},
      {"frames many", "expected a frame count, saw \"many\""},
      {"toggle DemoPanel/RememberToggle yes", "expected on or off, saw yes"},
      {"expect-text DemoPanel/Title \"登录", "expected a closing quote, saw the line's end"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(driver.RunLine(c.line).message, c.message) << c.line;
  }
  // The field itself compares with what was typed, while its Text child holds the masked
  // characters. A script can therefore check the password on the field and its masking on the
  // child.
  EXPECT_TRUE(driver.RunLine("expect-text DemoPanel/PassInputField \"s3cret\""));
  EXPECT_TRUE(driver.RunLine("expect-text DemoPanel/PassInputField/Text \"******\""));
  EXPECT_TRUE(driver.RunLine("   # only a comment"));
  EXPECT_TRUE(driver.RunLine(""));
}

TEST_F(ScriptDriverTest, ScriptStopsAtTheFirstFailingLineAndNamesIt) {
  // The script mixes a comment, a blank line, a quoted space, a trailing comment and a "\r\n" line
  // end. The carriage return must not become part of the LoginBtn target, or the click would find
  // no such object.
  const ScriptResult ok = driver.RunText(
      "# a comment line\n"
      "\n"
      "type DemoPanel/AccInputField \"bob smith\"   # quoted, with a space\n"
      "click DemoPanel/LoginBtn\r\n"
      "expect-text DemoPanel/Status \"欢迎, bob smith\"\n");
  EXPECT_EQ(ok.exitCode, 0) << ok.message;

  // Status still holds the greeting from the script above, because scripts run one after the other
  // on the same driver and panel.
  const ScriptResult failed = driver.RunText(
      "expect-text DemoPanel/Status \"欢迎, bob smith\"\n"
      "expect-text DemoPanel/Status \"欢迎, alice\"  # wrong name\n"
      "click DemoPanel/CloseBtn\n");
  EXPECT_EQ(failed.exitCode, 1);
  // Lines are counted from 1, and the message repeats the failing line without its trailing
  // comment.
  EXPECT_EQ(failed.line, 2);
  EXPECT_EQ(failed.message,
            "line 2: expect-text DemoPanel/Status \"欢迎, alice\": expected \"欢迎, alice\", saw "
            "\"欢迎, bob smith\"");
  EXPECT_TRUE(driver.ExpectOpen("DemoPanel"));  // line 3 never ran

  EXPECT_EQ(driver.RunFile("/nonexistent/x.script").message,
            "script /nonexistent/x.script: expected a readable file, saw none");
}

TEST_F(ScriptDriverTest, QuitEndsTheScriptWithSuccess) {
  // No panel called Nothing is open, so the second line would fail if it ran; exit code 0 shows
  // that quit stopped the script before it.
  const ScriptResult r = driver.RunText("quit\nexpect-open Nothing\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(driver.finished());
  EXPECT_TRUE(App::QuitRequested());
  // Once the app has quit, a request for more frames fails with a message instead of reporting
  // frames that never ran.
  EXPECT_EQ(driver.Frames(1).message, "expected the app running, saw it quit");
}

TEST_F(ScriptDriverTest, EchoPrintsItsTextForProgressLines) {
  const ScriptResult r = driver.RunText("echo \"上线 ok\"\n");
  EXPECT_EQ(r.exitCode, 0) << r.message;
  EXPECT_EQ(out.str(), "上线 ok\n");
}

TEST_F(ScriptDriverTest, DumpListsTheUiTree) {
  driver.Type("DemoPanel/PassInputField", "pw");
  EXPECT_TRUE(driver.Dump("DemoPanel"));
  const std::string dump = out.str();
  EXPECT_NE(dump.find("Canvas/Panel/DemoPanel(Clone) active=true\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("Canvas/Panel/DemoPanel(Clone)/Title active=true text=\"登录\"\n"),
            std::string::npos);
  // The two flags are reported independently: LockedBtn is active but not interactable, and
  // HiddenBtn is the reverse.
  EXPECT_NE(dump.find("/LockedBtn active=true interactable=false\n"), std::string::npos);
  EXPECT_NE(dump.find("/HiddenBtn active=false interactable=true\n"), std::string::npos);
  EXPECT_NE(dump.find("/PassInputField active=true interactable=true text=\"**\"\n"),
            std::string::npos);
  EXPECT_NE(dump.find("/RememberToggle active=true interactable=true on=false\n"),
            std::string::npos);
  EXPECT_NE(dump.find("/VolumeSlider active=true interactable=true value=0\n"), std::string::npos);
  // The closing quote is part of the search, so it matches a printed text value that ends in the
  // typed password.
  EXPECT_EQ(dump.find("pw\""), std::string::npos);
  out.str("");
  EXPECT_TRUE(driver.Dump());
  // Searching backwards from position 0 can only match at the very start, so this is a "starts
  // with" test: without a target the dump begins at the canvas, and a parent comes before its
  // children.
  EXPECT_EQ(out.str().rfind("Canvas active=true\nCanvas/Panel active=true\n", 0), 0u);
}

TEST_F(ScriptDriverTest, HooksForPanelsAndScreenshots) {
  std::string written;
  // The hook returns whether the file was written and puts the reason in `error`, which becomes
  // the "saw" part of the driver's message.
  driver.SetScreenshotHook([&](const std::string& file, std::string& error) {
    written = file;
    if (file.empty()) return false;
    if (file == "/full/disk.png") {
      error = "disk full";
      return false;
    }
    return true;
  });
  EXPECT_TRUE(driver.Screenshot("shot.png"));
  EXPECT_EQ(written, "shot.png");
  EXPECT_EQ(driver.Screenshot("/full/disk.png").message,
            "expected a screenshot written to /full/disk.png, saw disk full");

  // The game's panel manager decides which object is the open panel.
  driver.SetPanelResolver([&](std::string_view type) -> SceneObject* {
    return type == "LoginPanel" ? panel : nullptr;
  });
  EXPECT_TRUE(driver.ExpectText("LoginPanel/Title", "登录"));
  // DemoPanel is still on the canvas, but the resolver returns null for that name. A resolver thus
  // replaces the built-in lookup rather than adding to it, and setting a null one brings that
  // lookup back.
  EXPECT_TRUE(driver.ExpectClosed("DemoPanel"));
  driver.SetPanelResolver(nullptr);
  EXPECT_TRUE(driver.ExpectOpen("DemoPanel"));
  // A leading slash makes the path start at the scene's root, so no panel lookup takes place.
  EXPECT_TRUE(driver.ExpectText("/Canvas/Panel/DemoPanel(Clone)/Title", "登录"));
  EXPECT_EQ(driver.ExpectText("/Canvas/Nope", "x").message,
            "expected an object at /Canvas/Nope, saw no object at /Canvas/Nope");
}

TEST_F(ScriptDriverTest, AndroidCallbackForAnUnknownObjectIsLogged) {
  // The command succeeds even when nothing receives the call. The miss appears only in the log, so
  // a script that cares has to follow with expect-log.
  EXPECT_TRUE(driver.AndroidCallback("NoSuchObject", "OnPayResult", "x"));
  EXPECT_TRUE(driver.ExpectLog("no scene object named NoSuchObject"));
  EXPECT_TRUE(driver.AndroidCallback("DemoPanel(Clone)", "NoSuchMethod", "x"));
  EXPECT_TRUE(driver.ExpectLog("DemoPanel(Clone) has no method NoSuchMethod"));
}

}  // namespace
}  // namespace eng::test

namespace eng::test {
namespace {

// `type` is the player's typing: Backspace over the field's text, then the
// text as the window delivers it, so what the field drops is reported.
TEST_F(DriverFixture, TypeGoesThroughTheTypingPath) {
  auto* account = panel->Find("AccInputField")->Get<UiInputField>();
  // The old text is 7 characters in 13 UTF-8 bytes, so a Backspace that removed single bytes, or
  // too few of them, would leave remains in front of the new name.
  account->SetText("老账号 old");
  EXPECT_TRUE(driver.Type("DemoPanel/AccInputField", "飞行员7"));
  EXPECT_EQ(account->text(), "飞行员7");
  // The script text holds a backslash and a t, which the driver reads as a tab. The field drops
  // the tab, so "ab" arrives and the command fails.
  const DriverStatus dropped = driver.RunLine("type DemoPanel/AccInputField \"a\\tb\"");
  EXPECT_FALSE(dropped.ok);
  EXPECT_NE(dropped.message.find("saw \"ab\""), std::string::npos) << dropped.message;
  // A password that does not arrive whole is not printed either.
  const DriverStatus secret = driver.RunLine("type DemoPanel/PassInputField \"s3\\tcret\"");
  EXPECT_FALSE(secret.ok);
  EXPECT_EQ(secret.message.find("s3"), std::string::npos) << secret.message;
  EXPECT_NE(secret.message.find("the typed password"), std::string::npos) << secret.message;
  // Nor is the script line that typed it.
  const ScriptResult line = driver.RunText("type DemoPanel/PassInputField \"s3\\tcret\"\n");
  EXPECT_EQ(line.exitCode, 1);
  // The two halves are searched for separately because the escape stands between them in the
  // script line; a search for the joined password would miss a line printed as written.
  EXPECT_EQ(line.message.find("s3"), std::string::npos) << line.message;
  EXPECT_EQ(line.message.find("cret"), std::string::npos) << line.message;
}

}  // namespace
}  // namespace eng::test

namespace eng::test {
namespace {

// A script reaches a row below a list's frame by turning the wheel over the
// list first; before that the press at the row cannot reach it.
TEST_F(DriverFixture, WheelScrollsAListSoAClickReachesAHiddenRow) {
  const Vector2 centre{App::ScreenWidth() * 0.5f, App::ScreenHeight() * 0.5f};
  auto place = [&](const char* name, SceneObject* parent, Vector2 size, Vector2 at) {
    SceneObject* o = scene.Create(name, parent);
    o->Add<UiRect>()->SetSize(size);
    o->transform().SetPosition({at.x, at.y, 0});
    return o;
  };
  SceneObject* list = place("List", panel, {300, 200}, centre);
  list->Add<UiScrollArea>();
  SceneObject* mask = place("Mask", list, {300, 200}, centre);
  mask->Add<UiMask>();
  mask->Add<UiImage>();
  // With its pivot at the top and its position 100 above the centre, the content's top edge meets
  // the top of the 200-high mask, so the list starts at its first rows.
  SceneObject* content = place("Content", mask, {300, 0}, centre + Vector2{0, 100});
  RectOf(*content)->SetPivot({0.5f, 1});
  content->Add<UiLayoutGroup>();
  int clicked = -1;
  for (int i = 0; i < 30; ++i) {
    SceneObject* row = place(("Row" + std::to_string(i)).c_str(), content, {280, 40}, centre);
    row->Add<UiImage>();
    // `i` is captured by value so that each row reports its own number; `clicked` is shared by
    // reference and stays -1 until a row is hit.
    row->Add<UiButton>()->AddClickListener([&clicked, i] { clicked = i; });
  }
  // All the rows were created at the same centre point. This frame lets the layout group spread
  // them out before the first press; 30 rows of 40 need 1200 against the 200 the mask shows.
  host.RunFrames(1);
  const ScriptResult before = driver.RunText("click DemoPanel/List/Mask/Content/Row25\n");
  EXPECT_EQ(before.exitCode, 1);
  EXPECT_NE(before.message.find("to reach DemoPanel/List/Mask/Content/Row25"), std::string::npos)
      << before.message;
  const ScriptResult after = driver.RunText(
      "wheel DemoPanel/List -24\n"
      "click DemoPanel/List/Mask/Content/Row25\n");
  EXPECT_EQ(after.exitCode, 0) << after.message;
  EXPECT_EQ(clicked, 25);
  EXPECT_EQ(driver.RunText("wheel DemoPanel/List many\n").message,
            "line 1: wheel DemoPanel/List many: expected a number, saw \"many\"");
}

}  // namespace
}  // namespace eng::test
