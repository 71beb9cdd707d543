// The fight's story as pixels: headless screenshots of the HUD with news
// lines and a streak banner, of the final two-team board and of the result
// screen, decoded and checked for the texts and bars where the layouts put
// them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>

#include "engine/platform/app.h"
#include "engine/render/image_codec.h"
#include "engine/render/renderer.h"
#include "engine/render/screen_capture.h"
#include "engine/render/sprites.h"
#include "engine/ui/ui_rect.h"
#include "tests/battle/fight_end_fixture.h"
#include "tests/battle/hud/hud_shot.h"

namespace aero::test {
namespace {

// Opens a fight, puts the HUD or the result screen into a known state, runs a few frames and takes
// a screenshot, then compares pixels with the colours expected at the nodes' places. The nodes'
// screen rects supply those places, so a check follows the layout when a widget moves. Screen
// rects count y from the bottom and picture rows count from the top, hence the flip through kH
// wherever a pixel is read. The picture must therefore have exactly this size, which SetUp gives
// to the screen.
constexpr int kW = 1280, kH = 720;

struct Rgb {
  int r, g, b;
};

class FightStoryPictureTest : public FightEndWorld {
 protected:
  void SetUp() override {
    FightEndWorld::SetUp();
    eng::App::SetScreenSize(kW, kH);
    eng::Sprites::SetFolder((SourceDir() / "assets" / "sprites").string());
  }
  void TearDown() override {
    // The sprite folder is global state and would otherwise carry over into the next test.
    eng::Sprites::SetFolder("");
    FightEndWorld::TearDown();
  }

  void OpenPictureFight() {
    OpenFight({{201, 2, Ahead(0, 0, 200)}}, /*radar=*/false);
    // The renderer joins the host's loop only after the fight is open, and the login panel is
    // closed so that it does not appear in the shots.
    eng::Renderer::Install(host().loop());
    panels().ClosePanel("LoginPanel");
  }

  static std::optional<eng::Image> Shot(const std::string& name) { return HudShot(name); }

  // Pixels within 40 of `colour` on every channel inside the screen rect of
  // `node` (shrunk by `inset` pixels on each side).
  static int CountIn(const eng::Image& picture, eng::SceneObject* node, Rgb colour, int inset = 0) {
    const eng::UiRect* rect = node ? eng::RectOf(*node) : nullptr;
    // A missing node gives -1 and not 0, so a wrong path also fails the checks that expect no
    // pixels at all.
    if (!rect) return -1;
    const eng::RectF r = rect->screenRect();
    int hits = 0;
    for (int sy = static_cast<int>(r.yMin()) + inset; sy < static_cast<int>(r.yMax()) - inset;
         ++sy) {
      for (int sx = static_cast<int>(r.xMin()) + inset; sx < static_cast<int>(r.xMax()) - inset;
           ++sx) {
        // Screen row 0 is the bottom one and becomes picture row 719.
        const int x = sx, y = kH - 1 - sy;
        // A rect may reach past the screen edge; those pixels are skipped, not read.
        if (x < 0 || y < 0 || x >= kW || y >= kH) continue;
        if (std::abs(picture.At(x, y, 0) - colour.r) < 40 &&
            std::abs(picture.At(x, y, 1) - colour.g) < 40 &&
            std::abs(picture.At(x, y, 2) - colour.b) < 40) {
          ++hits;
        }
      }
    }
    return hits;
  }
  // Distinct colours over the whole picture, every 8th pixel.
  static std::size_t Colours(const eng::Image& picture) {
    std::set<int> colours;
    for (int y = 0; y < kH; y += 8) {
      for (int x = 0; x < kW; x += 8) {
        // The three channels are packed into one integer, so the set tells whole colours apart.
        colours.insert(picture.At(x, y, 0) << 16 | picture.At(x, y, 1) << 8 | picture.At(x, y, 2));
      }
    }
    return colours.size();
  }
};

TEST_F(FightStoryPictureTest, HudWithNewsLinesAndAStreakBanner) {
  OpenPictureFight();
  hud()->ShowFightNews({1, "甲击落了乙"});
  hud()->ShowFightNews({2, "警告: 导弹来袭"});
  hud()->ShowKillStreak(3);
  host().RunFrames(2);
  const auto picture = Shot("battle_news");
  ASSERT_TRUE(picture);
  EXPECT_GE(Colours(*picture), 8u) << "not a blank picture";

  eng::SceneObject* feed = Node("FightMsg/Mask/MsgContent");
  ASSERT_GE(feed->childCount(), 3u);
  eng::SceneObject* newest = feed->child(0);  // the alert line, on top
  eng::SceneObject* older = feed->child(1);
  ASSERT_TRUE(newest->ownActive() && older->ownActive());
  const Rgb alert{253, 135, 136}, info{242, 237, 123}, gold{255, 204, 51};
  EXPECT_GT(CountIn(*picture, newest->Find("MsgText3"), alert), 10) << "the alert text";
  // The two greens, 135 and 237, are 102 apart, so no pixel can be within 40 of both: the alert
  // line holds none of the info colour.
  EXPECT_EQ(CountIn(*picture, newest->Find("MsgText3"), info), 0);
  EXPECT_GT(CountIn(*picture, older->Find("MsgText3"), info), 10) << "the older line below";
  // Screen y grows upwards, so the smaller value is the lower line.
  EXPECT_LT(eng::RectOf(*older)->screenCenter().y, eng::RectOf(*newest)->screenCenter().y);
  eng::SceneObject* banner = nullptr;
  eng::SceneObject* streaks = Node("KillAction");
  // Finds the banner by its active flag, so the test does not depend on which child serves a
  // streak of three.
  for (std::size_t i = 0; i < streaks->childCount(); ++i) {
    if (streaks->child(i)->ownActive()) banner = streaks->child(i);
  }
  ASSERT_NE(banner, nullptr);
  EXPECT_GT(CountIn(*picture, banner->Find("MsgText"), gold), 20) << "三连杀 in the banner";
  // An inset of 30 on the 80 by 80 image leaves its middle 20 by 20 pixels, 400 at most, of which
  // more than 50 must match.
  EXPECT_GT(CountIn(*picture, banner->Find("HeadImg"), Rgb{240, 190, 80}, 30), 50) << "its star";
  EXPECT_EQ(eng::RectOf(*banner->Find("HeadImg"))->size(), (eng::Vector2{80, 80})) << "native size";
  // A counter-check: the clock shows none of the banner's gold.
  EXPECT_EQ(CountIn(*picture, Node("TimeText"), gold), 0);
}

TEST_F(FightStoryPictureTest, FinalTwoTeamBoard) {
  OpenPictureFight();
  hud()->ShowFightScoreInfos(
      2, {{1, "Pilot77", "少尉", 40, 1, 3, kOwnId}, {2, "Pilot201", "中士", 30, 2, 1, 201}}, true);
  host().RunFrames(1);
  const auto picture = Shot("battle_final_board");
  ASSERT_TRUE(picture);
  EXPECT_GE(Colours(*picture), 6u);
  const Rgb white{255, 255, 255}, sum{255, 230, 128};
  const std::string mine = "FightInfo/FiveFightEnd/MyContent/";
  const std::string theirs = "FightInfo/FiveFightEnd/EnmyContent/";
  EXPECT_GT(CountIn(*picture, Node(mine + "Content/Item1/NameText"), white), 10);
  EXPECT_GT(CountIn(*picture, Node(theirs + "Content/Item1/NameText"), white), 10);
  // Each side has one row, so the second slot must draw no white text.
  EXPECT_EQ(CountIn(*picture, Node(mine + "Content/Item2/NameText"), white), 0) << "an empty slot";
  EXPECT_GT(CountIn(*picture, Node(mine + "MyScorText"), sum), 10);
  EXPECT_GT(CountIn(*picture, Node(theirs + "EnmyScorText"), sum), 10);
  // Won, 40 to 30: the gold badge over the board.
  EXPECT_GT(CountIn(*picture, Node("FightInfo/FiveFightEnd/HeadImg"), Rgb{250, 200, 60}, 10), 1000);
  // The two sides in their own tints, left and right.
  EXPECT_LT(eng::RectOf(*Node(mine))->screenCenter().x, kW / 2.0f);
  EXPECT_GT(eng::RectOf(*Node(theirs))->screenCenter().x, kW / 2.0f);
}

TEST_F(FightStoryPictureTest, ResultScreenAfterItsCount) {
  OpenPictureFight();
  // 40 + 30 of 100 ends at 70 without a level-up, which would hide the Reward part that is checked
  // below.
  panels().OpenPanel<FightOverPanel>("",
                                     {300, 30, 40, 100, std::string("上士"), std::string("少尉")});
  // 208 frames are 3.25 s: past the 3 s gold count and the 3.2 s fill, yet well before the panel
  // closes itself at about 5.2 s.
  host().RunFrames(64 * 3 + 16);  // the gold count is over, the bar at 70 %
  FightOverPanel* screen = result();
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(screen->goldText->text(), "+300");
  const auto picture = Shot("battle_result");
  ASSERT_TRUE(picture);
  EXPECT_GE(Colours(*picture), 6u);
  eng::SceneObject* root = screen->skinRoot.get();
  const Rgb gold{255, 214, 51}, title{255, 219, 89}, bar{77, 217, 115}, white{255, 255, 255};
  EXPECT_GT(CountIn(*picture, root->Find("ContentImg/Reward/GoldText"), gold), 20);
  EXPECT_GT(CountIn(*picture, root->Find("TitleText"), title), 20);
  EXPECT_GT(CountIn(*picture, root->Find("ContentImg/MyNowLevel/MyNowLvText"), white), 10);
  // The experience bar filled from its left end to about 70 %.
  const eng::RectF bar_rect =
      eng::RectOf(*root->Find("ContentImg/Reward/ExpProgress/ExpHandle"))->screenRect();
  // Tests one pixel on the bar's middle row, at the given share of its full width from the left.
  auto barAt = [&](float share) {
    const int x = static_cast<int>(bar_rect.xMin() + share * bar_rect.width);
    const int y = kH - 1 - static_cast<int>(bar_rect.yMin() + bar_rect.height / 2);
    return std::abs(picture->At(x, y, 0) - bar.r) < 40 &&
           std::abs(picture->At(x, y, 1) - bar.g) < 40 &&
           std::abs(picture->At(x, y, 2) - bar.b) < 40;
  };
  EXPECT_TRUE(barAt(0.1f));
  EXPECT_TRUE(barAt(0.6f));
  // Lit at 0.6 and unlit at 0.9 brackets the 70 % end; a full bar would fail here.
  EXPECT_FALSE(barAt(0.9f));
}

}  // namespace
}  // namespace aero::test
