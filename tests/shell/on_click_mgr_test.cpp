#include "shell/on_click_mgr.h"

#include <functional>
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
    eng::Paths::SetAssetFolder((SourceDir() / "assets").string());
    eng::AudioClip::ClearCache();
    eng::AudioOutput::Instance().ClearPlayed();
    eng::Log::Clear();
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
    mgrObject = scene.Adopt(eng::Templates::Build(description, "test"), canvas);
    host.RunFrames(1);
  }
  ~OnClickMgrTest() override {
    eng::Paths::SetAssetFolder("");
    eng::AudioClip::ClearCache();
  }

  void Touch(InputEvent::Kind kind, int finger, Vector2 at) {
    eng::Input::Queue({.kind = kind, .key = eng::Key::Unknown, .button = finger, .position = at});
  }
  std::vector<eng::SceneObject*> Copies() const {
    std::vector<eng::SceneObject*> copies;
    for (std::size_t i = 0; i < mgrObject->childCount(); ++i) {
      if (mgrObject->child(i)->name() == "ClickEffect(Clone)")
        copies.push_back(mgrObject->child(i));
    }
    return copies;
  }
  std::size_t Plays() const { return eng::AudioOutput::Instance().played().size(); }

  eng::SceneObject* mgrObject = nullptr;
};

TEST_F(OnClickMgrTest, PressOnAControlClicksAndShowsTheEffectAtThePressPoint) {
  ASSERT_NE(mgrObject, nullptr);
  ASSERT_TRUE(mgrObject->Get<OnClickMgr>()->ClickClip);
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
  eng::Destroy(mgrObject->Get<eng::AudioSource>());
  host.RunFrames(1);
  MouseDown({400, 300});
  host.RunFrames(1);
  EXPECT_EQ(Plays(), 0u);
  EXPECT_TRUE(eng::Log::Contains(eng::LogLevel::Error, "OnClickMgr: no audio source"));
  EXPECT_EQ(Copies().size(), 1u);
}

}  // namespace
}  // namespace aero::test
