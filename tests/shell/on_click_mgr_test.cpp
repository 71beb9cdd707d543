/*
 * Runs the click feedback manager in two settings: alone on a bare canvas beside one button, and
 * inside the client scene as ShellWorld builds it. Input is queued first and takes effect in the
 * next frame that is run, so each check follows a RunFrames call. The results are read from two
 * places: the audio output's list of plays, which tells how many sounds were made, and the
 * manager's children, where each shown effect is a clone that is gone half a second later. The
 * list of plays is shared by the whole process, so both fixtures clear it before a test.
 */
#include "shell/on_click_mgr.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/templates.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_components.h"
#include "engine/audio/audio_output.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/platform/paths.h"
#include "engine/ui/ui_components.h"
#include "shell/press_helper_types.h"
#include "tests/engine/ui/ui_fixture.h"
#include "tests/shell/shell_world.h"

namespace aero::test {
namespace {

using eng::InputEvent;
using eng::Vector2;

// A button at (400, 300), an object with an audio source and OnClickMgr
// (made from a template, as the scene has it) whose click effect is its
// switched-off child "ClickEffect", and the game's click sound.
class OnClickMgrTest : public eng::test::UiFixture {
 protected:
  OnClickMgrTest() {
    // The cached clips are dropped along with the folder change, so the click sound is looked up
    // under this folder and not taken from what an earlier test loaded.
    eng::Paths::SetAssetFolder((SourceDir() / "assets").string());
    eng::AudioClip::ClearCache();
    eng::AudioOutput::Instance().ClearPlayed();
    eng::Log::Clear();
    // The template below names its components by type, so the types must be registered before
    // Build reads it.
    eng::RegisterUiComponents();
    eng::RegisterAudioComponents();
    RegisterPressHelperTypes();
    Button("Btn", {400, 300});
    const eng::Json description = eng::Json::parse(R"({
      "name": "ClickMgr",
      "components": [{"type": "AudioSource"},
                     {"type": "OnClickMgr", "OnClickEffect_UI": "ClickEffect"}],
      "children": [{"name": "ClickEffect", "active": false,
                    "components": [{"type": "Rect", "size": [40, 40]},
                                   {"type": "Image", "catchesPointer": false}]}]
    })");
    // The scene takes ownership and mgrObject only points at the result. One frame is run here so
    // that the objects have started before a test sends its first press.
    mgrObject = scene.Adopt(eng::Templates::Build(description, "test"), canvas);
    host.RunFrames(1);
  }
  // Clips loaded from the source tree must not stay cached for tests that use another folder.
  ~OnClickMgrTest() override {
    eng::Paths::SetAssetFolder("");
    eng::AudioClip::ClearCache();
  }

  // The finger id travels in the event's button field. Nothing happens until the next frame, so
  // two calls in a row reach the manager in the same frame.
  void Touch(InputEvent::Kind kind, int finger, Vector2 at) {
    eng::Input::Queue({.kind = kind, .key = eng::Key::Unknown, .button = finger, .position = at});
  }
  // Matches the clone's name, so the switched-off original "ClickEffect" is not counted. Inactive
  // clones are counted too, which is why a test checks activeInTree separately.
  std::vector<eng::SceneObject*> Copies() const {
    std::vector<eng::SceneObject*> copies;
    for (std::size_t i = 0; i < mgrObject->childCount(); ++i) {
      if (mgrObject->child(i)->name() == "ClickEffect(Clone)")
        copies.push_back(mgrObject->child(i));
    }
    return copies;
  }
  // A running total since the fixture cleared the list; a test that wants the sounds of one frame
  // takes the difference.
  std::size_t Plays() const { return eng::AudioOutput::Instance().played().size(); }

  eng::SceneObject* mgrObject = nullptr;
};

TEST_F(OnClickMgrTest, PressOnAControlClicksAndShowsTheEffectAtThePressPoint) {
  ASSERT_NE(mgrObject, nullptr);
  ASSERT_TRUE(mgrObject->Get<OnClickMgr>()->ClickClip);
  // The press is 10 units off the button's centre on both axes, so the position check below can
  // tell the press point from the button's own position.
  MouseDown({410, 290});
  host.RunFrames(1);
  ASSERT_EQ(Plays(), 1u);
  const eng::AudioPlay& play = eng::AudioOutput::Instance().played().back();
  EXPECT_EQ(play.clip, "Music/Other/Click");
  EXPECT_FLOAT_EQ(play.volume, 0.5f);
  EXPECT_TRUE(play.once);
  const std::vector<eng::SceneObject*> copies = Copies();
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_TRUE(copies[0]->activeInTree());
  EXPECT_EQ(copies[0]->transform().position(), (eng::Vector3{410, 290, 0}));
  MouseUp({410, 290});
  // The frame time of 1/64 s has an exact binary form, so 32 frames add up to exactly 0.5 s and
  // the effect's end can be pinned to a single frame.
  host.RunFrames(31);  // 31/64 s after the press
  EXPECT_EQ(Copies().size(), 1u);
  host.RunFrames(1);  // 0.5 s
  EXPECT_TRUE(Copies().empty());
  EXPECT_EQ(Plays(), 1u);
}

TEST_F(OnClickMgrTest, OnlyAPressThatSelectsAControlClicks) {
  struct Case {
    const char* what;
    std::function<void()> input;
    std::size_t plays;  // click sounds this frame
  };
  // The rows run in order on one scene and each starts from the input state the row before left. A
  // press must therefore be followed by its release row, or the next press would not be a fresh
  // one.
  const std::vector<Case> cases = {
      {"mouse on the button",
       [this] {
         MouseDown({400, 300});
       },
       1},
      {"mouse released",
       [this] {
         MouseUp({400, 300});
       },
       0},
      {"mouse on an empty part of the screen",
       [this] {
         MouseDown({100, 100});
       },
       0},
      {"released",
       [this] {
         MouseUp({100, 100});
       },
       0},
      {"one finger on the button",
       [this] {
         Touch(InputEvent::Kind::TouchDown, 0, {390, 310});
       },
       1},
      {"that finger held", [] {}, 0},
      {"lifted",
       [this] {
         Touch(InputEvent::Kind::TouchUp, 0, {390, 310});
       },
       0},
      {"two fingers at once",
       [this] {
         // Both fingers touch the button, so the missing click comes from there being two of them
         // and not from where they are.
         Touch(InputEvent::Kind::TouchDown, 1, {400, 300});
         Touch(InputEvent::Kind::TouchDown, 2, {420, 300});
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t before = Plays();
    c.input();
    host.RunFrames(1);
    EXPECT_EQ(Plays() - before, c.plays);
  }
}

TEST_F(OnClickMgrTest, WithoutAnAudioSourceTheClickIsLoggedAndTheEffectStillShows) {
  // Destruction is carried out at the end of a frame, so one frame has to pass before the press
  // meets an object without a source.
  eng::Destroy(mgrObject->Get<eng::AudioSource>());
  host.RunFrames(1);
  MouseDown({400, 300});
  host.RunFrames(1);
  EXPECT_EQ(Plays(), 0u);
  EXPECT_TRUE(eng::Log::Contains(eng::LogLevel::Error, "OnClickMgr: no audio source"));
  EXPECT_EQ(Copies().size(), 1u);
}

// The client scene as the app builds it carries the click feedback over every
// layer: a press on a message box's button clicks once and rings at the press
// point; a press beside the box, a release and a two-finger touch make no
// click (the fingers stay down, so the box stays open for the last press).
class SceneClickTest : public ShellWorld {
 protected:
  void SetUp() override {
    ShellWorld::SetUp();
    // The music has to be in the asset folder before the scene is built, or the manager could find
    // no click sound to load.
    CopyMusic();
    eng::AudioOutput::Instance().ClearPlayed();
    Build();
    host().RunFrames(1);
  }
  void TearDown() override {
    eng::AudioClip::ClearCache();
    ShellWorld::TearDown();
  }
  // The full scene can play other sounds as well, so a play counts only when the clip, the
  // one-shot flag and the playing object all match.
  static std::size_t Clicks() {
    std::size_t n = 0;
    for (const eng::AudioPlay& play : eng::AudioOutput::Instance().played()) {
      if (play.clip == "Music/Other/Click" && play.once && play.object == "ClickMgr") ++n;
    }
    return n;
  }
  // A clone whose destruction was requested stays a child until the frame ends, so it is left out
  // here. Without a manager the loop does not run and the count is 0.
  std::size_t Rings() {
    eng::SceneObject* mgr = made.canvas->Find("ClickMgr");
    std::size_t n = 0;
    for (std::size_t i = 0; mgr && i < mgr->childCount(); ++i) {
      const eng::SceneObject* c = mgr->child(i);
      if (c->name() == "ClickEffect(Clone)" && c->activeInTree() && !c->destroyRequested()) ++n;
    }
    return n;
  }
  void Input(eng::InputEvent::Kind kind, int button, eng::Vector2 at) {
    eng::Input::Queue({.kind = kind, .key = eng::Key::Unknown, .button = button, .position = at});
  }
};

TEST_F(SceneClickTest, APressOnAControlClicksAndNothingElseDoes) {
  eng::SceneObject* mgr = made.canvas->Find("ClickMgr");
  ASSERT_NE(mgr, nullptr);
  ASSERT_NE(mgr->Get<OnClickMgr>(), nullptr);
  ASSERT_TRUE(mgr->Get<OnClickMgr>()->ClickClip) << "the click sound loads";
  ASSERT_TRUE(mgr->Get<OnClickMgr>()->OnClickEffect_UI);
  // Later children are drawn over earlier ones, so the last child of the canvas is on top.
  EXPECT_EQ(made.canvas->child(made.canvas->childCount() - 1), mgr) << "drawn over every layer";

  panels().OpenPanel("TipPanel", "", {std::string("测试")});
  host().RunFrames(1);
  eng::SceneObject* box = OpenPanelSkin("TipPanel");
  ASSERT_NE(box, nullptr);
  const eng::Vector2 ok = eng::RectOf(*box->Find("AffirmBtn"))->screenCenter();
  using Kind = eng::InputEvent::Kind;
  struct Case {
    const char* what;
    std::function<void()> input;
    std::size_t clicks;
  };
  // The only row that clicks comes last. Rings() is compared as a total, not as a difference, so a
  // row placed after it would still see the ring of the row before.
  const std::vector<Case> cases = {
      {"beside the box, nothing selected",
       [&] {
         Input(Kind::MouseDown, 0, {5, 5});
       },
       0},
      {"released",
       [&] {
         Input(Kind::MouseUp, 0, {5, 5});
       },
       0},
      {"two fingers on the button",
       [&] {
         Input(Kind::TouchDown, 1, ok);
         Input(Kind::TouchDown, 2, {ok.x + 10, ok.y});
       },
       0},
      {"the mouse on the button", [&] { Input(Kind::MouseDown, 0, ok); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t before = Clicks();
    c.input();
    host().RunFrames(1);
    EXPECT_EQ(Clicks() - before, c.clicks);
    EXPECT_EQ(Rings(), c.clicks);
  }
  EXPECT_FALSE(eng::Log::Contains(eng::LogLevel::Error, "OnClickMgr"));
}

}  // namespace
}  // namespace aero::test
