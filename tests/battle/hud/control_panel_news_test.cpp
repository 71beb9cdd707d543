// The HUD's passing messages on the real HUD and its template: the news
// feed's pace and type table, the kill-streak banner's table and flight, and
// the hit pop-ups' pace and their anchor following the hit aircraft's
// marker.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "tests/battle/hud_fight.h"

namespace aero::test {
namespace {

constexpr const char* kFeed = "FightMsg/Mask/MsgContent";

class NewsTest : public HudFight {
 protected:
  // The shown copies under `path` (its active children), in sibling order.
  std::vector<eng::SceneObject*> ActiveUnder(eng::SceneObject* parent) {
    std::vector<eng::SceneObject*> found;
    for (std::size_t i = 0; parent && i < parent->childCount(); ++i) {
      if (parent->child(i)->ownActive()) found.push_back(parent->child(i));
    }
    return found;
  }
  std::vector<eng::SceneObject*> Lines() { return ActiveUnder(Node(kFeed)); }
  std::vector<eng::SceneObject*> Banners() { return ActiveUnder(Node("KillAction")); }
  // The newest news line's single text, or "" without a line.
  std::string Newest() {
    const auto lines = Lines();
    return lines.empty() ? "" : TextOf(lines.front(), "MsgText3");
  }
  static std::string TextOf(eng::SceneObject* item, const char* path) {
    eng::SceneObject* node = item ? item->Find(path) : nullptr;
    eng::UiText* text = node ? node->Get<eng::UiText>() : nullptr;
    return text ? text->text() : "(none)";
  }
  static eng::UiText* TextIn(eng::SceneObject* item, const char* path) {
    eng::SceneObject* node = item->Find(path);
    return node ? node->Get<eng::UiText>() : nullptr;
  }
  // The pop-up anchors made under "AttackMsgUI" (the template excluded).
  std::vector<eng::SceneObject*> Anchors() {
    std::vector<eng::SceneObject*> found;
    eng::SceneObject* layer = Node("AttackMsgUI");
    for (std::size_t i = 0; layer && i < layer->childCount(); ++i) {
      if (layer->child(i)->name() != "AttackMsgItem") found.push_back(layer->child(i));
    }
    return found;
  }
};

// Five news in one frame come one by one: the first at the end of that
// frame, each next one 0.8 s of frame time (52 frames of 1/64 s) later.
TEST_F(NewsTest, ABurstOfNewsIsSpreadOutByTheInterval) {
  OpenHud();
  EXPECT_FLOAT_EQ(hud()->fightNewsInterval, 0.8f);
  for (int i = 1; i <= 5; ++i) hud()->AddFightNews({1, "n" + std::to_string(i)});
  host().RunFrames(1);
  EXPECT_EQ(Newest(), "n1");
  for (int i = 2; i <= 5; ++i) {
    host().RunFrames(51);
    EXPECT_EQ(Newest(), "n" + std::to_string(i - 1)) << "51 frames sum to less than 0.8 s";
    host().RunFrames(1);
    EXPECT_EQ(Newest(), "n" + std::to_string(i));
  }
  EXPECT_TRUE(hud()->fightNewsQueue.empty());
}

TEST_F(NewsTest, NewsTypesPickIconLayoutAndColour) {
  OpenHud();
  const eng::Color info = hud()->newsInfoColor;
  const eng::Color alert = hud()->newsAlertColor;
  const struct {
    int type;
    const char* content;
    const char* sprite;  // "" when the template's stays
    const char* line1;
    const char* line2;
    const char* line3;
    eng::Color colour;
  } cases[] = {
      {1, "甲击落了乙", "UIImg/UIAction/2", "", "", "甲击落了乙", info},
      {2, "警告", "UIImg/UIAction/1", "", "", "警告", alert},
      {3, "第一行\n第二行\n第三行", "UIImg/UIAction/1", "第一行", "第二行", "", alert},
      {3, "没有换行", "UIImg/UIAction/1", "", "", "", alert},
      {4, "玩家[乙]离开了游戏", "UIImg/UIAction/3", "", "", "玩家[乙]离开了游戏", info},
      {5, "有新的物资被投放!", "UIImg/UIAction/kt", "", "", "有新的物资被投放!", info},
      {0, "零", "", "", "", "", eng::Color::White()},
      {6, "六", "", "", "", "", eng::Color::White()},
  };
  for (const auto& c : cases) {
    hud()->ShowFightNews({c.type, c.content});
    eng::SceneObject* line = Lines().front();
    EXPECT_EQ(line->Find("TypeImg")->Get<eng::UiImage>()->sprite(), c.sprite) << c.type;
    EXPECT_EQ(TextOf(line, "MsgText1"), c.line1) << c.type << " " << c.content;
    EXPECT_EQ(TextOf(line, "MsgText2"), c.line2) << c.type;
    EXPECT_EQ(TextOf(line, "MsgText3"), c.line3) << c.type;
    const char* coloured = c.type == 3 ? "MsgText1" : "MsgText3";
    EXPECT_EQ(TextIn(line, coloured)->color(), c.colour) << c.type;
    if (c.type == 3) {
      EXPECT_EQ(TextIn(line, "MsgText2")->color(), alert);
    }
  }
}

// A line shows fully for 2 s, fades for 1 s and is then destroyed.
TEST_F(NewsTest, ANewsLineFadesAfterTwoSecondsAndGoes) {
  OpenHud();
  hud()->ShowFightNews({1, "一"});
  eng::Ref<eng::SceneObject> line = Lines().front();
  host().RunFrames(128);
  ASSERT_TRUE(line);
  EXPECT_FLOAT_EQ(TextIn(line.get(), "MsgText3")->color().a, 1);
  host().RunFrames(32);
  ASSERT_TRUE(line);
  EXPECT_NEAR(TextIn(line.get(), "MsgText3")->color().a, 0.5f, 0.05f);
  host().RunFrames(40);
  EXPECT_FALSE(line) << "gone after its fade";
}

TEST_F(NewsTest, StreakBannersByCount) {
  OpenHud();
  const struct {
    int count;
    const char* text;
    const char* sprite;
  } cases[] = {
      {2, "二连杀", "UIImg/UIAction/4-2"},   {3, "三连杀", "UIImg/UIAction/4-3"},
      {4, "四连杀", "UIImg/UIAction/4-4"},   {5, "五连杀", "UIImg/UIAction/4-5"},
      {6, "超越神啦", "UIImg/UIAction/4-5"}, {9, "超越神啦", "UIImg/UIAction/4-5"},
  };
  for (const auto& c : cases) {
    const std::size_t before = Banners().size();
    hud()->ShowKillStreak(c.count);
    const auto banners = Banners();
    ASSERT_EQ(banners.size(), before + 1) << c.count;
    eng::SceneObject* banner = banners.back();
    EXPECT_EQ(TextOf(banner, "MsgText"), c.text);
    EXPECT_EQ(banner->Find("HeadImg")->Get<eng::UiImage>()->sprite(), c.sprite);
    EXPECT_EQ(banner->transform().localPosition(), (eng::Vector3{0, -186, 0}));
  }
  hud()->ShowKillStreak(1);
  EXPECT_EQ(Banners().size(), 6u) << "a count of 1 shows nothing";
}

// A count of 1 shows nothing yet holds the next count back by 1.0 s.
TEST_F(NewsTest, AStreakOfOneDelaysTheNextByTheInterval) {
  OpenHud();
  hud()->AddKillCount(1);
  hud()->AddKillCount(2);
  host().RunFrames(64);
  EXPECT_TRUE(Banners().empty());
  host().RunFrames(1);
  ASSERT_EQ(Banners().size(), 1u);
  EXPECT_EQ(TextOf(Banners().front(), "MsgText"), "二连杀");
}

// The banner pops, stays, flies towards (247, -107) shrinking to half, and
// is gone 1 s after that.
TEST_F(NewsTest, TheBannerFliesOutAndGoes) {
  OpenHud();
  hud()->ShowKillStreak(3);
  eng::Ref<eng::SceneObject> banner = Banners().front();
  host().RunFrames(32);
  ASSERT_TRUE(banner);
  EXPECT_EQ(banner->transform().localPosition(), (eng::Vector3{0, -186, 0})) << "still staying";
  host().RunFrames(96);  // 2 s: the fly-out is over
  ASSERT_TRUE(banner);
  EXPECT_EQ(banner->transform().localPosition(), (eng::Vector3{247, -107, 0}));
  EXPECT_EQ(banner->transform().localScale(), (eng::Vector3{0.5f, 0.5f, 1}));
  EXPECT_FLOAT_EQ(banner->Get<eng::UiImage>()->color().a, 0.5f);
  host().RunFrames(64);
  EXPECT_FALSE(banner);
}

// Hits on one player come 0.1 s of frame time apart (every 7th frame of
// 1/64 s); another player's are paced on their own; id 0 is ignored.
TEST_F(NewsTest, HitPopUpsArePacedPerPlayer) {
  OpenHud();
  hud()->AddAttackMsg(0, 99);
  EXPECT_TRUE(Anchors().empty());
  EXPECT_EQ(hud()->attackMsgQueues.count(0), 0u);
  for (int i = 1; i <= 10; ++i) hud()->AddAttackMsg(201, 10 + i);
  for (int i = 1; i <= 3; ++i) hud()->AddAttackMsg(202, 20 + i);
  const auto anchors = Anchors();
  ASSERT_EQ(anchors.size(), 2u);
  auto popUps = [this](eng::SceneObject* anchor) {
    std::vector<eng::SceneObject*> shown = ActiveUnder(anchor);
    return shown.size();
  };
  EXPECT_EQ(popUps(anchors[0]), 1u);
  EXPECT_EQ(TextOf(ActiveUnder(anchors[0]).front(), "MsgText"), "击中 -11");
  EXPECT_EQ(popUps(anchors[1]), 1u);
  host().RunFrames(6);
  EXPECT_EQ(popUps(anchors[0]), 1u);
  host().RunFrames(1);
  EXPECT_EQ(popUps(anchors[0]), 2u);
  EXPECT_EQ(popUps(anchors[1]), 2u);
  host().RunFrames(57);
  EXPECT_EQ(popUps(anchors[0]), 10u);
  EXPECT_EQ(popUps(anchors[1]), 3u);
  EXPECT_TRUE(hud()->attackMsgQueues[201].empty());
  host().RunFrames(64 * 2 + 8);
  EXPECT_EQ(popUps(anchors[0]), 0u) << "each lives 2 s";
  // Without a marker the anchor stays at its template place, shown.
  EXPECT_TRUE(anchors[0]->ownActive());
}

// The anchor follows the hit aircraft's marker and hides while it is not
// drawn.
TEST_F(NewsTest, PopUpsFollowTheHitAircraftsMarkerAndHideWithIt) {
  OpenFight({{201, 2, Ahead(0, 0, 200)}});
  LockCameraAtNose();
  host().RunFrames(1);
  ASSERT_TRUE(hud()->screenMarks.at(201).isVisible);
  hud()->AddAttackMsg(201, 25);
  host().RunFrames(1);
  ASSERT_EQ(Anchors().size(), 1u);
  eng::SceneObject* anchor = Anchors().front();
  const PlayerMark& mark = hud()->screenMarks.at(201);
  EXPECT_TRUE(anchor->ownActive());
  EXPECT_EQ(anchor->transform().localPosition(), (eng::Vector3{mark.uiPos.x, mark.uiPos.y, 0}));

  PlaneObject(201)->transform().SetPosition(Ahead(0, 0, -200));  // behind: no marker
  host().RunFrames(2);
  EXPECT_FALSE(hud()->screenMarks.at(201).isVisible);
  EXPECT_FALSE(anchor->ownActive());
  PlaneObject(201)->transform().SetPosition(Ahead(40, 20, 200));
  host().RunFrames(2);
  EXPECT_TRUE(anchor->ownActive());
  EXPECT_EQ(anchor->transform().localPosition(), (eng::Vector3{mark.uiPos.x, mark.uiPos.y, 0}));
}

}  // namespace
}  // namespace aero::test
