// The result screen opened over the real HUD with its real template: the
// gold count-up, the experience fill with and without a level-up, the
// closing by itself or on a tap, and bad opening arguments.
#include "battle/hud/fight_over_panel.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "tests/battle/hud_world.h"

namespace aero::test {
namespace {

// Opens the result panel over the HUD, steps the host by a counted number of frames and reads the
// panel's nodes by their paths under its skin root. A frame is 1/64 s, so 64 frames are one second
// and the expected texts follow from rate times time. The gold count and the experience fill start
// together; a level-up fill may follow, and a two-second hold comes before the panel closes
// itself. The frame counts in a test add up, so changing one moves the moment of the checks after
// it.
class FightOverPanelTest : public HudWorld {
 protected:
  // Opens the HUD, then the result screen with `args`, outside a frame as
  // the HUD's fight-end routine does between frames.
  void OpenResult(PanelArgs args) {
    OpenHud();
    panels().OpenPanel<FightOverPanel>("", std::move(args));
    // GoogleTest allows a fatal assertion only in a function returning void, which is why the
    // panel is fetched through panel() and not returned from here.
    ASSERT_NE(panel(), nullptr);
  }
  FightOverPanel* panel() { return panels().GetPanel<FightOverPanel>(); }
  eng::SceneObject* At(const std::string& path) {
    // With the panel closed the root is null, and the readers below then give their fallback
    // values.
    eng::SceneObject* root = panel() ? panel()->skinRoot.get() : nullptr;
    return root ? root->Find(path) : nullptr;
  }
  std::string TextAt(const std::string& path) {
    eng::SceneObject* node = At(path);
    eng::UiText* text = node ? node->Get<eng::UiText>() : nullptr;
    // The fallback carries the path, so a renamed node shows up in the failure message.
    return text ? text->text() : "(no text at " + path + ")";
  }
  float FillAt(const std::string& path) {
    eng::SceneObject* node = At(path);
    eng::UiImage* image = node ? node->Get<eng::UiImage>() : nullptr;
    // A real fill lies between 0 and 1, so -1 cannot pass for an empty bar.
    return image ? image->fillFraction() : -1.0f;
  }
  bool ShownAt(const std::string& path) {
    eng::SceneObject* node = At(path);
    // Reads the node's own flag and ignores its parents: a node under a hidden parent can still
    // count as shown.
    return node && node->ownActive();
  }

  static constexpr const char* kGold = "ContentImg/Reward/GoldText";
  static constexpr const char* kExp = "ContentImg/Reward/ExpText";
  static constexpr const char* kBar = "ContentImg/Reward/ExpProgress/ExpHandle";
  static constexpr const char* kUp = "ContentImg/MyUpLevel";
  static constexpr const char* kUpText = "ContentImg/MyUpLevel/MyUpLvText";
  // Frames of 1/64 s until the 3.2 s experience fill has run out.
  static constexpr int kFillFrames = 205;
};

TEST_F(FightOverPanelTest, OpensWithItsArgumentsAndMarksTheHud) {
  OpenResult({300, 40, 50, 200, std::string("中尉"), std::string("上尉")});
  const FightOverPanel& p = *panel();
  EXPECT_EQ(p.gold, 300);
  EXPECT_EQ(p.exp, 40);
  EXPECT_EQ(p.curExp, 50);
  EXPECT_EQ(p.needExp, 200);
  EXPECT_EQ(p.nowLevel, "中尉");
  EXPECT_EQ(p.upLevel, "上尉");
  EXPECT_EQ(p.layer, PanelLayer::Panel);
  EXPECT_FALSE(eng::Log::Contains(eng::LogLevel::Error, "FightOverPanel")) << "a path is missing";
  EXPECT_EQ(TextAt("ContentImg/MyNowLevel/MyNowLvText"), "中尉");
  // No frame has run since the opening, so the bar stands at 50 / 200, without the 40 gained.
  EXPECT_FLOAT_EQ(FillAt(kBar), 0.25f);
  EXPECT_FALSE(ShownAt(kUp));
  EXPECT_TRUE(hud()->isShowFightOver);
}

TEST_F(FightOverPanelTest, GoldCountsUpAndEndsOnTheWholeSum) {
  for (const int gold : {0, 300}) {
    OpenResult({gold, 0, 0, 100, std::string("1"), std::string("2")});
    host().RunFrames(1);
    // 100 / 64 is 1.5625, and the text drops the fraction; rounding would give +2.
    EXPECT_EQ(TextAt(kGold), gold ? "+1" : "+0");  // 100 a second for 1/64 s
    host().RunFrames(63);
    EXPECT_EQ(TextAt(kGold), gold ? "+100" : "+0");
    host().RunFrames(128);  // 3 s in all
    EXPECT_EQ(TextAt(kGold), "+" + std::to_string(gold));
    host().RunFrames(4);
    EXPECT_EQ(TextAt(kGold), "+" + std::to_string(gold)) << "the count has ended";
  }
}

TEST_F(FightOverPanelTest, OneBelowTheNeedFillsWithoutLevelUpAndClosesTwoSecondsLater) {
  OpenResult({0, 99, 0, 100, std::string("1"), std::string("2")});
  host().RunFrames(64);
  // The sum so far is 30.9375, cut to 30.
  EXPECT_EQ(TextAt(kExp), "30/100");  // 99 / 3.2 s for 1 s
  host().RunFrames(kFillFrames - 64);
  EXPECT_EQ(TextAt(kExp), "99/100");
  EXPECT_FLOAT_EQ(FillAt(kBar), 0.99f);
  EXPECT_FALSE(ShownAt(kUp));
  EXPECT_NE(TextAt("TitleText"), FightOverPanel::kLevelUpTitle);
  // 205 + 120 frames are 5.08 s, just short of the 3.2 s fill plus the 2 s hold; the 12 frames
  // further down reach 5.27 s.
  host().RunFrames(120);
  EXPECT_NE(panel(), nullptr) << "held for closeDelay";
  EXPECT_TRUE(hud()->isShowFightOver);
  host().RunFrames(12);
  EXPECT_EQ(panel(), nullptr) << "closed by itself about 5.2 s after showing";
  EXPECT_FALSE(hud()->isShowFightOver);
}

TEST_F(FightOverPanelTest, ReachingTheNeedLevelsUpShowingTheNewLevelFromSeventyPercent) {
  // 40 + 60 meets the need exactly, the lowest sum that levels up; the test above stops at 99.
  OpenResult({0, 60, 40, 100, std::string("1"), std::string("2")});
  host().RunFrames(kFillFrames);
  EXPECT_EQ(TextAt(kExp), "100/100");
  EXPECT_FLOAT_EQ(FillAt(kBar), 1);
  EXPECT_EQ(TextAt("TitleText"), FightOverPanel::kLevelUpTitle);
  EXPECT_FALSE(ShownAt("ContentImg/Reward"));
  EXPECT_TRUE(ShownAt(kUp));
  EXPECT_EQ(TextAt(kUpText), "2");
  EXPECT_FALSE(ShownAt(kUpText));
  // The level-up fill runs 0.5 a second; 0.7 is passed at its 90th step.
  host().RunFrames(89);
  // Each step adds 0.5 / 64 = 0.0078125, so 89 steps give 0.695 and the 90th gives 0.703.
  EXPECT_FALSE(ShownAt(kUpText));
  EXPECT_LT(FillAt(kUp), 0.7f);
  host().RunFrames(1);
  EXPECT_TRUE(ShownAt(kUpText));
  host().RunFrames(38);  // 2 s of level-up
  EXPECT_FLOAT_EQ(FillAt(kUp), 1);
  host().RunFrames(120);
  EXPECT_NE(panel(), nullptr);
  host().RunFrames(12);
  EXPECT_EQ(panel(), nullptr) << "about 7.2 s after showing";
}

// A requirement of 0 or less shows the bar full (no division by zero) and,
// with a non-negative sum, takes the level-up path.
TEST_F(FightOverPanelTest, NoRequirementShowsTheBarFullAndLevelsUp) {
  for (const int need : {0, -5}) {
    OpenResult({0, 5, 0, need, std::string("1"), std::string("2")});
    EXPECT_FLOAT_EQ(FillAt(kBar), 1) << need;
    host().RunFrames(10);
    EXPECT_FLOAT_EQ(FillAt(kBar), 1) << need;
    host().RunFrames(kFillFrames);
    EXPECT_EQ(TextAt("TitleText"), FightOverPanel::kLevelUpTitle) << need;
    EXPECT_FLOAT_EQ(FillAt(kBar), 1);
  }
}

TEST_F(FightOverPanelTest, ALossOfExperienceShowsNoLessThanZero) {
  OpenResult({0, -50, 20, 100, std::string("1"), std::string("2")});
  // After 100 frames the plain sum would be 20 - 50 * 1.5625 / 3.2, about -4, so the clamp is
  // already at work.
  host().RunFrames(100);
  EXPECT_EQ(TextAt(kExp), "0/100");
  EXPECT_FLOAT_EQ(FillAt(kBar), 0);
  host().RunFrames(kFillFrames - 100);
  EXPECT_EQ(TextAt(kExp), "0/100");
  EXPECT_FALSE(ShownAt(kUp));
}

TEST_F(FightOverPanelTest, ATapClosesItAtOnceWhileCounting) {
  OpenResult({300, 60, 40, 100, std::string("1"), std::string("2")});
  host().RunFrames(20);
  Click(panel()->skinRoot.get());
  EXPECT_EQ(panel(), nullptr);
  EXPECT_FALSE(hud()->isShowFightOver);
  host().RunFrames(300);  // its routines went with it
  EXPECT_EQ(panel(), nullptr);
}

TEST_F(FightOverPanelTest, BadArgumentsAreLoggedAndLeaveDefaults) {
  const struct {
    PanelArgs args;
    int gold, exp;
    const char* log;
  } cases[] = {
      {{300, std::string("x"), 1, 2}, 300, 0, "argument 1 has the wrong type"},
      {{}, 0, 0, "argument 0 is missing"},
      {{5, 6, 7, 8, std::string("a")}, 5, 6, "argument 5 is missing"},
  };
  for (const auto& c : cases) {
    // Without clearing, a message logged by an earlier opening could satisfy the check.
    eng::Log::Clear();
    OpenResult(c.args);
    EXPECT_EQ(panel()->gold, c.gold);
    EXPECT_EQ(panel()->exp, c.exp);
    EXPECT_TRUE(eng::Log::Contains(eng::LogLevel::Error, c.log)) << c.log;
    host().RunFrames(4);
    EXPECT_NE(panel(), nullptr) << "it still shows and runs";
  }
}

}  // namespace
}  // namespace aero::test
