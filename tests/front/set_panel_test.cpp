// The settings panel in the client scene: the slider's decibel mapping with
// its silent low end, the free / locked camera pair kept opposite, inverted
// pitch and the inverted floating-stick flag, all applied and saved at once
// and restored when it shows again; closing shows the lobby's match buttons.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_mixer.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_slider.h"
#include "front/main_panel.h"
#include "front/set_panel.h"
#include "front_world.h"
#include "shell/root.h"

namespace aero::test {
namespace {

TEST(SetPanelMappingTest, SliderAndDecibelsBothWays) {
  struct Case {
    float slider, db;
  };
  for (const Case c :
       {Case{-8, -80}, Case{-7, -21}, Case{0, 0}, Case{-1, -3}, Case{-7.5f, -22.5f}, Case{2, 6}}) {
    SCOPED_TRACE(c.slider);
    EXPECT_EQ(SetPanel::SliderToDb(c.slider), c.db);
    EXPECT_EQ(SetPanel::DbToSlider(c.db), c.slider);
  }
  // Only exactly -24 dB is silence; a saved -24 (never written) reads back as -8.
  EXPECT_EQ(SetPanel::SliderToDb(-7.999f), -7.999f * 3);
  EXPECT_EQ(SetPanel::DbToSlider(-24), -8);
}

class SetPanelTest : public FrontWorld {
 protected:
  SetPanel* Open() {
    panels().OpenPanel<SetPanel>();
    return SetPanel::instance.get();
  }
  void CloseIt() {
    const eng::DriverStatus closed = driver().Click("SetPanel/CloseBtn");
    ASSERT_TRUE(closed) << closed.message;
    ASSERT_EQ(SetPanel::instance.get(), nullptr);
  }
  eng::UiToggle* ToggleOf(const char* name) {
    SetPanel* panel = SetPanel::instance.get();
    eng::SceneObject* node = panel ? panel->skinRoot->Find(name) : nullptr;
    return node ? node->Get<eng::UiToggle>() : nullptr;
  }
  bool On(const char* name) {
    eng::UiToggle* toggle = ToggleOf(name);
    return toggle && toggle->checked();
  }
  float Slider() { return SetPanel::instance->musicSlider->value(); }
  float MixerDb() {
    float db = 99;
    made.root->audiomixer->GetFloat(eng::AudioMixer::kOutputLevel, db);
    return db;
  }
  Root& root() { return *made.root; }
};

TEST_F(SetPanelTest, AFirstStartShowsTheDefaultsAndTheSliderEndsMapBothWays) {
  Start();
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(Slider(), 0);
  EXPECT_TRUE(On("FreeToggle"));
  EXPECT_FALSE(On("LockToggle"));
  EXPECT_FALSE(On("TurnYToggle"));
  EXPECT_FALSE(On("RemoteToggle"));

  struct Case {
    float slider, db;
  };
  for (const Case c : {Case{-8, -80}, Case{-7, -21}, Case{0, 0}}) {
    SCOPED_TRACE(c.slider);
    SetPanel::instance->musicSlider->SetValue(c.slider);
    EXPECT_EQ(MixerDb(), c.db) << "the real output level";
    EXPECT_EQ(eng::Prefs::ReadFloat("Volume", 99), c.db);
    CloseIt();
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(Slider(), c.slider) << "restored";
  }
}

TEST_F(SetPanelTest, TheCameraPairStaysOppositeAndTheFlagsAreAppliedAndSaved) {
  Start();
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(driver().Click("SetPanel/LockToggle"));
  EXPECT_TRUE(On("LockToggle"));
  EXPECT_FALSE(On("FreeToggle"));
  EXPECT_TRUE(root().isLockCamera);
  EXPECT_EQ(eng::Prefs::ReadInt("LockCamera", -1), 1);

  ASSERT_TRUE(driver().Click("SetPanel/FreeToggle"));
  EXPECT_TRUE(On("FreeToggle"));
  EXPECT_FALSE(On("LockToggle"));
  EXPECT_FALSE(root().isLockCamera);
  EXPECT_EQ(eng::Prefs::ReadInt("LockCamera", -1), 0);

  // Switching the on one off turns the other on.
  ASSERT_TRUE(driver().Click("SetPanel/FreeToggle"));
  EXPECT_FALSE(On("FreeToggle"));
  EXPECT_TRUE(On("LockToggle"));
  EXPECT_TRUE(root().isLockCamera);

  ASSERT_TRUE(driver().Click("SetPanel/TurnYToggle"));
  EXPECT_TRUE(root().IsTurnY);
  EXPECT_EQ(eng::Prefs::ReadInt("TurnY", -1), 1);

  ASSERT_TRUE(root().IsFixRemote);
  ASSERT_TRUE(driver().Click("SetPanel/RemoteToggle"));
  EXPECT_FALSE(root().IsFixRemote) << "a floating stick";
  EXPECT_EQ(eng::Prefs::ReadInt("FixRemote", -1), 1);
  ASSERT_TRUE(driver().Click("SetPanel/RemoteToggle"));
  EXPECT_TRUE(root().IsFixRemote);
  EXPECT_EQ(eng::Prefs::ReadInt("FixRemote", -1), 0);

  CloseIt();
  ASSERT_NE(Open(), nullptr);
  EXPECT_TRUE(On("LockToggle"));
  EXPECT_FALSE(On("FreeToggle"));
  EXPECT_TRUE(On("TurnYToggle"));
  EXPECT_FALSE(On("RemoteToggle"));
}

TEST_F(SetPanelTest, RestoringRunsTheHandlersOfChangedControlsAndLeavesMissingKeysAlone) {
  Start();
  // Saved by an earlier run (or the HUD's camera button) but not applied yet.
  eng::Prefs::WriteInt("LockCamera", 1);
  eng::Prefs::WriteInt("TurnY", 1);
  eng::Prefs::WriteInt("FixRemote", 1);
  eng::Prefs::Remove("Volume");
  root().isLockCamera = false;
  root().IsTurnY = false;
  root().IsFixRemote = true;
  made.root->audiomixer->SetFloat(eng::AudioMixer::kOutputLevel, -9);

  ASSERT_NE(Open(), nullptr);
  EXPECT_TRUE(On("LockToggle"));
  EXPECT_FALSE(On("FreeToggle"));
  EXPECT_TRUE(root().isLockCamera) << "the restored change ran its handler";
  EXPECT_TRUE(root().IsTurnY);
  EXPECT_FALSE(root().IsFixRemote);
  EXPECT_EQ(eng::Prefs::ReadInt("LockCamera", -1), 1);
  // No "Volume": the slider keeps its template value and nothing is written.
  EXPECT_EQ(Slider(), 0);
  EXPECT_FALSE(eng::Prefs::Has("Volume"));
  EXPECT_EQ(MixerDb(), -9);
}

TEST_F(SetPanelTest, ClosingShowsTheLobbysMatchButtons) {
  Start();
  panels().OpenPanel<MainPanel>();
  // The lobby's first requests find no server here: the disconnect box they
  // open would cover the settings panel.
  panels().ClosePanel("TipPanel");
  MainPanel* lobby = MainPanel::instance.get();
  ASSERT_NE(lobby, nullptr);
  // The lobby's own match buttons, as its template has them.
  std::vector<eng::SceneObject*> buttons;
  for (const eng::Ref<eng::UiButton>* button :
       {&lobby->MatchBtn1, &lobby->MatchBtn2, &lobby->MatchBtn3}) {
    ASSERT_TRUE(*button) << "the lobby has no match button";
    (*button)->object().SetOwnActive(false);  // as the lobby's settings button leaves them
    buttons.push_back(&(*button)->object());
  }
  ASSERT_NE(Open(), nullptr);
  for (eng::SceneObject* button : buttons) EXPECT_FALSE(button->ownActive());
  CloseIt();
  for (eng::SceneObject* button : buttons) EXPECT_TRUE(button->ownActive()) << button->name();
}

}  // namespace
}  // namespace aero::test
