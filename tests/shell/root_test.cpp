/*
 * Checks what Root does from the first frame on: it publishes itself, sets the platform switches,
 * applies the saved settings, opens the start screen and starts two reads, the channel file and
 * the server address list. Build only creates the scene, so a test can change prefs, files or
 * fields before the first frame and see whether start-up replaces them. The reads run as routines
 * over later frames, so their results are checked after more frames or once no routine is left.
 * The Escape tests go on from there through the message box to the quit request.
 */
#include "shell/root.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/platform/prefs.h"
#include "engine/ui/ui_text.h"
#include "shell/actions/action_mgr.h"
#include "shell/ad_controller.h"
#include "shell/tip_panel.h"
#include "shell_world.h"
#include "tests/support/https_server.h"

namespace aero::test {
namespace {

using RootTest = ShellWorld;

TEST_F(RootTest, StartUpPublishesSwitchesAndOpensTheStartScreen) {
  Build();
  // Managers publish themselves when they are created, before any start call.
  EXPECT_EQ(PanelMgr::instance.get(), made.panelMgr.get());
  EXPECT_EQ(ActionMgr::instance.get(), made.actionMgr.get());
  // Unlike the two managers above, these two publish themselves in the first frame, so code that
  // runs earlier finds them empty.
  EXPECT_FALSE(Root::instance);
  EXPECT_FALSE(ADController::Instance);
  // Checked before the first frame as well, so the later true is known to come from start-up and
  // not from a default.
  EXPECT_FALSE(eng::App::RunInBackground());

  host().RunFrames(1);
  EXPECT_EQ(Root::instance.get(), made.root.get());
  EXPECT_EQ(ADController::Instance.get(), made.adController.get());
  EXPECT_TRUE(eng::App::RunInBackground());
  EXPECT_TRUE(eng::App::MultiTouch());
  EXPECT_TRUE(eng::App::ScreenSleepNever());
  EXPECT_EQ(loginLog, (std::vector<std::string>{"Init", "OnShowing"}));
  eng::SceneObject* start = OpenPanelSkin("LoginPanel");
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->Path(), "Canvas/Panel/LoginPanel(Clone)");
  EXPECT_TRUE(eng::Prefs::Has("FixRemote")) << "saved settings applied at the start call";

  const Root& root = *made.root;
  EXPECT_EQ(root.GameVersionNumber, "1.0.0");
  EXPECT_EQ(root.MaxHigh, 600);
  EXPECT_EQ(root.MinHigh, 280);
  for (const char* name :
       {"MainCamera", "MainPanelDemo", "MusicMrg", "SciencePropList", "BulletList", "audiomixer",
        "ADController", "Canvas/Tips", "Canvas/Tip"}) {
    EXPECT_NE(scene().Find(name), nullptr) << name;
  }
  EXPECT_EQ(root.MainCamera.get(), scene().Find("MainCamera"));
  ASSERT_TRUE(root.Environment && root.ScienceDemo && root.audiomixer);
  EXPECT_EQ(root.Environment->name(), "Environment");
  EXPECT_EQ(root.ScienceDemo->name(), "ScienceDemo");
  // The lobby's demo aircraft is the camera's child: a fight's camera switch hides it.
  ASSERT_TRUE(root.MainPanelDemo);
  EXPECT_EQ(root.MainPanelDemo->Path(), "MainCamera/MainPanelDemo");
  EXPECT_EQ(root.MainPanelDemo.get(), scene().Find("MainPanelDemo"));
  // Switching the parent off leaves the child's own flag alone and only takes it out of the active
  // tree, so it comes back when the camera does.
  root.MainCamera->SetOwnActive(false);
  EXPECT_TRUE(root.MainPanelDemo->ownActive());
  EXPECT_FALSE(root.MainPanelDemo->activeInTree());
  root.MainCamera->SetOwnActive(true);
  EXPECT_TRUE(root.MainPanelDemo->activeInTree());
  float level = 1;
  // The return value tells whether the mixer has this parameter; the level itself is not checked
  // here.
  EXPECT_TRUE(root.audiomixer->GetFloat("MixerVolume", level));
}

TEST_F(RootTest, SavedSettingsAndTheDefaultsWrittenForAbsentKeys) {
  // An empty optional means that the key is absent from the prefs, which differs from a stored 0.
  struct Stored {
    std::optional<float> volume;
    std::optional<int> lockCamera, turnY, fixRemote;
  };
  // For LockCamera and TurnY any value but 0 means true, negative ones included. FixRemote is the
  // other way round: 0 or absent gives true, and 1, 2 or -1 gives false. An absent Volume leaves
  // the mixer at -7 although 0 is written to the prefs, while a stored 0 does set the mixer to 0.
  const struct {
    const char* name;
    Stored stored;
    bool lockCamera, turnY, fixRemote;
    float mixer;  // the mixer starts at -7
  } cases[] = {
      {"first run", {}, false, false, true, -7.0f},
      {"all zero", {0.0f, 0, 0, 0}, false, false, true, 0.0f},
      {"fix remote 1", {-20.5f, 1, 1, 1}, true, true, false, -20.5f},
      {"fix remote 2", {std::nullopt, 2, std::nullopt, 2}, true, false, false, -7.0f},
      {"negative flags", {std::nullopt, -1, -3, -1}, true, true, false, -7.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Prefs outlive a scene, so without this a row would find the keys that the row before wrote.
    eng::Prefs::RemoveAll();
    if (c.stored.volume) eng::Prefs::WriteFloat("Volume", *c.stored.volume);
    if (c.stored.lockCamera) eng::Prefs::WriteInt("LockCamera", *c.stored.lockCamera);
    if (c.stored.turnY) eng::Prefs::WriteInt("TurnY", *c.stored.turnY);
    if (c.stored.fixRemote) eng::Prefs::WriteInt("FixRemote", *c.stored.fixRemote);
    Build();
    // Has to come after Build and before the first frame, when the saved volume is applied.
    made.root->audiomixer->SetFloat("MixerVolume", -7.0f);
    made.root->IsFixRemote = !c.fixRemote;  // the prefs, not the defaults, decide
    host().RunFrames(1);

    const Root& root = *Root::instance;
    EXPECT_EQ(root.isLockCamera, c.lockCamera);
    EXPECT_EQ(root.IsTurnY, c.turnY);
    EXPECT_EQ(root.IsFixRemote, c.fixRemote);
    float level = 0;
    ASSERT_TRUE(root.audiomixer->GetFloat("MixerVolume", level));
    EXPECT_EQ(level, c.mixer);

    // Absent keys are written with their defaults; present ones are kept.
    eng::Prefs::Reload();
    // The values are read back after a reload, so they are known to have been saved. The fallback
    // 99 matches no row and no default, so a key that was never written shows up as a failure.
    EXPECT_EQ(eng::Prefs::ReadFloat("Volume", 99), c.stored.volume.value_or(0.0f));
    EXPECT_EQ(eng::Prefs::ReadInt("LockCamera", 99), c.stored.lockCamera.value_or(0));
    EXPECT_EQ(eng::Prefs::ReadInt("TurnY", 99), c.stored.turnY.value_or(0));
    EXPECT_EQ(eng::Prefs::ReadInt("FixRemote", 99), c.stored.fixRemote.value_or(0));
  }
}

TEST_F(RootTest, ChannelFileGivesTheChannelNumber) {
  // A file that can be read but holds no usable number gives 0 without an error: "abc", an empty
  // file, and 99999999999, which is above the int limit of 2147483647. Only a failed read is
  // logged.
  const struct {
    const char* name;
    std::optional<std::string> file;  // nothing: no channel file
    int channel;
    bool errorLogged;
  } cases[] = {
      {"plain", "7", 7, false},
      {"white space and line break", " 7\n", 7, false},
      {"signed", "-3\r\n", -3, false},
      {"letters", "abc", 0, false},
      {"empty", "", 0, false},
      {"too big", "99999999999", 0, false},
      {"missing", std::nullopt, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    eng::Log::Clear();
    std::filesystem::path file = eng::Paths::AssetFolder() + "/Channel.txt";
    // The asset folder is kept between rows, so the file of the row before has to go.
    std::filesystem::remove(file);
    if (c.file) WriteAsset("Channel.txt", *c.file);
    Build();
    // 55 appears in no row's file, so it tells a failed read, which leaves it alone, from an
    // unusable text, which replaces it with 0.
    made.root->ChannelText = 55;  // a scene value: replaced by a read, kept on error
    host().RunFrames(3);
    EXPECT_EQ(made.root->ChannelText, c.errorLogged ? 55 : c.channel);
    EXPECT_EQ(eng::Log::Contains(eng::LogLevel::Error, "广告标识文本识别出错"), c.errorLogged);
  }
}

TEST_F(RootTest, OnAndroidTheAssetFolderIsUsedAsALocation) {
  // There the folder already is a URL; a plain path is not one, so the read fails.
  WriteAsset("Channel.txt", "9");
  // Set before the scene is built, so start-up already sees the platform as Android. The file does
  // hold 9, so a ChannelText of 0 shows that it was not read.
  eng::App::SetIsAndroidForTest(true);
  Build();
  host().RunFrames(3);
  EXPECT_EQ(made.root->ChannelText, 0);
  EXPECT_TRUE(eng::Log::Contains(eng::LogLevel::Error, "广告标识文本识别出错"));
}

TEST_F(RootTest, EscapeAsksWhetherToQuitWithTheFightWarningDuringAFight) {
  Build();
  host().RunFrames(1);
  // Looks the box up anew at each use, because the test closes one box and opens another.
  auto box = [] { return TipPanel::instance.get(); };

  PressKey(eng::Key::Escape);
  host().RunFrames(1);
  ASSERT_NE(box(), nullptr);
  EXPECT_EQ(box()->tipText, "是否退出游戏?");
  EXPECT_EQ(box()->tipType, -3);
  EXPECT_TRUE(box()->affirmArgs.empty());
  EXPECT_EQ(box()->skin->Find("TipText")->Get<eng::UiText>()->text(), "是否退出游戏?");

  // A second press while the box is shown changes nothing.
  eng::SceneObject* shown = box()->skin.get();
  // With this panel open a newly made box would carry the fight warning. The unchanged text below
  // therefore proves that the second Escape was dropped, not that it built the same box again.
  panels().OpenPanel<StubControlPanel>();
  PressKey(eng::Key::Escape);
  host().RunFrames(1);
  EXPECT_EQ(box()->skin.get(), shown);
  EXPECT_EQ(box()->tipText, "是否退出游戏?");

  // Cancel closes it and the app goes on.
  Click(shown->Find("CancelBtn"));
  EXPECT_FALSE(panels().IsOpen("TipPanel"));
  host().RunFrames(1);
  EXPECT_FALSE(box());
  EXPECT_FALSE(eng::App::QuitRequested());

  // With the battle HUD open the text warns of the ban.
  PressKey(eng::Key::Escape);
  host().RunFrames(1);
  ASSERT_NE(box(), nullptr);
  // The stub control panel opened earlier is still open, and that alone selects the longer text.
  EXPECT_EQ(box()->tipText, "是否退出游戏?\n(战斗中途退出会被禁赛15分钟)");
  EXPECT_EQ(box()->tipType, -3);

  // OK asks the platform to quit; the host runs no further frame.
  Click(box()->skin->Find("AffirmBtn"));
  EXPECT_TRUE(eng::App::QuitRequested());
  EXPECT_FALSE(host().Step());
}

TEST_F(RootTest, NoKeyNoBox) {
  Build();
  host().RunFrames(5);
  // A key other than Escape is pressed as well, so the box is shown to depend on which key it is.
  PressKey(eng::Key::Return);
  host().RunFrames(1);
  EXPECT_FALSE(panels().IsOpen("TipPanel"));
}

class AddressListDownloadTest : public ShellWorld {
 protected:
  void SetUp() override {
    ShellWorld::SetUp();
    std::string error;
    // A skip in SetUp also keeps the test body from running, so a machine that cannot start the
    // server does not report a failure.
    if (!server_.Start(eng::test::HttpsServer::Serves::Files, &error)) GTEST_SKIP() << error;
    // The client must accept the test server's own certificate, or no download could succeed.
    eng::Http::SetCaFile(server_.caFile);
  }

  // Runs a scene whose list location is `url` until both start-up reads ended.
  std::vector<ServerAddress> Download(const std::string& url) {
    ClientSettings settings;
    settings.addressListUrl = url;
    Build(settings, /*paced=*/true);
    // The reads start in the first frame. Without it the count of running routines would already
    // be 0 and the wait would end before anything was fetched.
    host().RunFrames(1);
    // The limit keeps a read that does not end from hanging the test.
    EXPECT_TRUE(host().RunUntil([&] { return scene().routines().RunningCount() == 0; }, 10.0))
        << "the download did not end";
    return made.root->addresseList;
  }

  eng::test::HttpsServer server_;
};

TEST_F(AddressListDownloadTest, BodiesAsTheListFormatSays) {
  using List = std::vector<ServerAddress>;
  const struct {
    const char* name;
    std::string body;
    List list;
  } cases[] = {
      {"two entries",
       "10.1.1.1_9001+lark.example_9002\n",
       {{"10.1.1.1", 9001}, {"lark.example", 9002}}},
      {"two underscores", "10.1.1.1_90_01", {}},
      {"empty port", "10.1.1.1_", {{"10.1.1.1", 0}}},
      {"empty host", "_9001", {{"", 9001}}},
      {"trailing plus", "10.1.1.1_9001+", {{"10.1.1.1", 9001}}},
      {"no underscore", "10.1.1.1:9001", {}},
      {"empty body", "", {}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A path of its own for each row, so no row can be answered with the body of another.
    const std::string path = "case" + std::to_string(n++) + "/LarkAddress/AddressText.txt";
    server_.Put(path, c.body);
    EXPECT_EQ(Download(server_.Https("/" + path)), c.list);
  }
}

TEST_F(AddressListDownloadTest, HttpErrorsAndUnreachableServersLeaveTheListEmpty) {
  server_.Put("elsewhere/LarkAddress/AddressText.txt", "10.1.1.1_9001");
  EXPECT_TRUE(Download(server_.Https("/missing/LarkAddress/AddressText.txt")).empty());
  // Here the connection itself fails, while the request above reaches a server that has no such
  // file.
  EXPECT_TRUE(Download("https://127.0.0.1:" + std::to_string(server_.refused) +
                       "/LarkAddress/AddressText.txt")
                  .empty());
  // The same server does serve a list, so the empty lists above are the client's doing.
  EXPECT_EQ(Download(server_.Https("/elsewhere/LarkAddress/AddressText.txt")),
            (std::vector<ServerAddress>{{"10.1.1.1", 9001}}));
}

}  // namespace
}  // namespace aero::test
