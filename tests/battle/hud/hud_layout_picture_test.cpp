// The battle HUD as a player reads it, in pictures: in flight, firing, locked
// on, hit, dead with the board and the respawn countdown, and at the end with
// the final board and its countdown. In the busiest state (news, a streak,
// hit pop-ups, a floating tip, a countdown over the board) nothing drawn
// later covers the fight clock or the countdown text; every label lies
// inside the screen; the hit-point text reads on its bar at every level.
// KEEP_HUD_PNG=1 keeps the pictures in the test's temporary folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "battle/rocket_control.h"
#include "battle/virtual_control.h"
#include "engine/platform/app.h"
#include "engine/render/image_codec.h"
#include "engine/render/renderer.h"
#include "engine/render/screen_capture.h"
#include "engine/render/sprites.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_graphic.h"
#include "engine/ui/ui_rect.h"
#include "net/catalogue/battle_msgs.h"
#include "shell/panel_layer.h"
#include "shell/tips_up_move.h"
#include "tests/battle/fight_end_fixture.h"
#include "tests/battle/hud/hud_shot.h"

namespace aero::test {
namespace {

constexpr int kW = 1280, kH = 720;
constexpr int kEnemy = 201;

struct Rgb {
  int r, g, b;
};

bool Near(const eng::Image& picture, int x, int y, Rgb c, int within) {
  return std::abs(picture.At(x, y, 0) - c.r) < within &&
         std::abs(picture.At(x, y, 1) - c.g) < within &&
         std::abs(picture.At(x, y, 2) - c.b) < within;
}

// True when `object` lies somewhere below `ancestor`.
bool Below(const eng::SceneObject& object, const eng::SceneObject& ancestor) {
  for (const eng::SceneObject* p = object.parent(); p; p = p->parent()) {
    if (p == &ancestor) return true;
  }
  return false;
}

bool Overlap(const eng::RectF& a, const eng::RectF& b) {
  return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

class HudLayoutPictureTest : public FightEndWorld {
 protected:
  void SetUp() override {
    FightEndWorld::SetUp();
    eng::App::SetScreenSize(kW, kH);
    eng::Sprites::SetFolder((SourceDir() / "assets" / "sprites").string());
    TipsUpMove::Register();
  }
  void TearDown() override {
    eng::Sprites::SetFolder("");
    FightEndWorld::TearDown();
  }

  void OpenPictureFight() {
    OpenFight({{kEnemy, 2, Ahead(0, 0, 200)}});
    LockCameraAtNose();
    own->StartMove(true);
    hud()->UpdateAMMCount(12, 6, 20);
    hud()->UpdateHp(100, 100);
    hud()->UpdateAddSpeed(0.8f);
    hud()->UpdateScore(120);
    eng::Renderer::Install(host().loop());
    panels().ClosePanel("LoginPanel");
    host().RunFrames(2);
  }

  static std::optional<eng::Image> Shot(const std::string& name) { return HudShot("hud_" + name); }

  // A floating tip as the services show one, on the canvas layer "Tip".
  eng::SceneObject* FloatingTip(const std::string& text) {
    eng::SceneObject* layer = made.canvas->Find(PanelLayerName(PanelLayer::Tip));
    eng::SceneObject* tip = eng::Templates::Copy("TipPref", layer);
    if (!tip) return nullptr;
    tip->SetOwnActive(true);
    if (eng::SceneObject* t = tip->Find("Text")) t->Get<eng::UiText>()->SetText(text);
    return tip;
  }

  // Every graphic drawn after `target` (in the canvas's draw order) that
  // shows something over its screen rect.
  std::vector<std::string> CoveringOf(eng::SceneObject* target) {
    std::vector<std::string> over;
    const eng::UiRect* rect = target ? eng::RectOf(*target) : nullptr;
    if (!rect) return {"no target"};
    const eng::RectF r = rect->screenRect();
    std::vector<eng::UiGraphic*> graphics;
    bool after = false;
    for (eng::UiCanvas* canvas : eng::UiCanvas::All(scene())) {
      graphics.clear();
      canvas->CollectGraphics(graphics);
      for (eng::UiGraphic* g : graphics) {
        if (&g->object() == target) {
          after = true;
          continue;
        }
        if (!after || g->color().a < 0.05f || Below(g->object(), *target)) continue;
        if (auto* text = dynamic_cast<eng::UiText*>(g); text && text->text().empty()) continue;
        const eng::UiRect* other = eng::RectOf(g->object());
        if (other && Overlap(r, other->screenRect())) over.push_back(g->object().Path());
      }
    }
    return over;
  }

  // Active texts (but the plane markers, which follow the aircraft) whose
  // rect leaves the screen.
  std::vector<std::string> TextsOffScreen() {
    std::vector<std::string> off;
    std::vector<eng::UiGraphic*> graphics;
    for (eng::UiCanvas* canvas : eng::UiCanvas::All(scene())) {
      graphics.clear();
      canvas->CollectGraphics(graphics);
      for (eng::UiGraphic* g : graphics) {
        auto* text = dynamic_cast<eng::UiText*>(g);
        if (!text || text->text().empty()) continue;
        if (g->object().Path().find("/FightUI/") != std::string::npos) continue;
        const eng::RectF r = eng::RectOf(g->object())->screenRect();
        if (r.xMin() < 0 || r.yMin() < 0 || r.xMax() > kW || r.yMax() > kH) {
          off.push_back(g->object().Path());
        }
      }
    }
    return off;
  }

  int CountIn(const eng::Image& picture, eng::SceneObject* node, Rgb colour, int within = 40) {
    const eng::UiRect* rect = node ? eng::RectOf(*node) : nullptr;
    if (!rect) return -1;
    const eng::RectF r = rect->screenRect();
    int hits = 0;
    for (int sy = static_cast<int>(r.yMin()); sy < static_cast<int>(r.yMax()); ++sy) {
      for (int sx = static_cast<int>(r.xMin()); sx < static_cast<int>(r.xMax()); ++sx) {
        const int y = kH - 1 - sy;
        if (sx < 0 || y < 0 || sx >= kW || y >= kH) continue;
        if (Near(picture, sx, y, colour, within)) ++hits;
      }
    }
    return hits;
  }

  static std::vector<proto::ScoreRow> Rows() {
    return {{1, "P77", "少尉", 30, 1, 2, kOwnId}, {2, "P201", "中士", 20, 2, 1, kEnemy}};
  }
};

TEST_F(HudLayoutPictureTest, TheBusiestHudLeavesTheClockAndTheCountdownUncovered) {
  OpenPictureFight();
  hud()->UpdatePanelInfo(Ahead(0, -120, 0), 90, 0.5f, 0.2f, 0);  // at the lowest height
  for (int i = 0; i < 4; ++i) hud()->ShowFightNews({1 + i % 2, "甲击落了乙 " + std::to_string(i)});
  hud()->ShowKillStreak(3);
  for (int i = 0; i < 5; ++i) hud()->AddAttackMsg(kEnemy, 10 + i);
  ASSERT_NE(FloatingTip("导弹冷却中"), nullptr);
  ASSERT_NE(FloatingTip("导弹冷却中"), nullptr);
  hud()->ShowFightScoreInfos(0, {{1, "P77", "少尉", 30, 1, 2, kOwnId}}, false);
  hud()->ResetDeathIE(15);
  host().RunFrames(8);
  ASSERT_TRUE(Shown("FightInfo"));
  ASSERT_TRUE(Shown("ReFightProgress"));

  EXPECT_EQ(CoveringOf(Node("TimeText")), std::vector<std::string>{}) << "over the clock";
  EXPECT_EQ(CoveringOf(Node("ReFightProgress/ReFightCountText")), std::vector<std::string>{})
      << "over the countdown";
  EXPECT_EQ(CoveringOf(Node("ReFightProgress")), std::vector<std::string>{}) << "over its bar";
  // Inside the screen, the altitude label at the lowest height too.
  hud()->UpdatePanelInfo(Ahead(0, -200, 0), 90, 0, 0, 0);
  hud()->OnFightInfoClick();
  host().RunFrames(1);
  EXPECT_EQ(TextsOffScreen(), std::vector<std::string>{});

  // In pixels: the countdown text is drawn in full white, not dimmed.
  hud()->ShowFightScoreInfos(0, {{1, "P77", "少尉", 30, 1, 2, kOwnId}}, false);
  host().RunFrames(1);
  const auto picture = Shot("busiest");
  ASSERT_TRUE(picture);
  EXPECT_GT(CountIn(*picture, Node("ReFightProgress/ReFightCountText"), {255, 255, 255}, 12), 60);
  EXPECT_GT(CountIn(*picture, Node("TimeText"), {255, 255, 255}, 12), 60);
}

TEST_F(HudLayoutPictureTest, TheHitPointTextReadsOnItsBarAtEveryLevel) {
  OpenPictureFight();
  const struct {
    int hp;
    Rgb text;
  } levels[] = {
      {100, {101, 255, 147}}, {85, {101, 255, 147}}, {60, {246, 233, 134}}, {20, {246, 134, 134}}};
  for (const auto& level : levels) {
    SCOPED_TRACE(level.hp);
    hud()->UpdateHp(level.hp, 100);
    host().RunFrames(1);
    const auto picture = Shot("hp_" + std::to_string(level.hp));
    ASSERT_TRUE(picture);
    eng::SceneObject* text = Node("StateProgress/Damge/DamgeCountText");
    EXPECT_GT(CountIn(*picture, text, level.text, 20), 40) << "the text in its level's colour";
    // The fill behind the text, beside the glyphs, is far from the text's colour.
    const eng::RectF bar = eng::RectOf(*Node("StateProgress/Damge"))->screenRect();
    const int x = static_cast<int>(bar.xMin() + 12), y = kH - 1 - static_cast<int>(bar.yMin() + 11);
    const int distance = std::abs(picture->At(x, y, 0) - level.text.r) +
                         std::abs(picture->At(x, y, 1) - level.text.g) +
                         std::abs(picture->At(x, y, 2) - level.text.b);
    EXPECT_GT(distance, 200) << "fill " << int(picture->At(x, y, 0)) << ","
                             << int(picture->At(x, y, 1)) << "," << int(picture->At(x, y, 2));
  }
  // The three levels look different.
  EXPECT_NE(hud()->damageBack->sprite(), "UIImg/DamgeBack_1");
}

TEST_F(HudLayoutPictureTest, FlightFiringLockedHitDeadAndTheEnd) {
  OpenPictureFight();
  Connect();
  hud()->UpdatePanelInfo(Ahead(0, 0, 0), 90, 0, 0.4f, 0);
  host().RunFrames(1);
  auto flight = Shot("flight");
  ASSERT_TRUE(flight);
  eng::SceneObject* gun = Node("FlyState/GunBtn");
  EXPECT_EQ(gun->Get<eng::UiImage>()->sprite(), "UIImg/Weapon_Gun");
  // The stick held: translucent, the view still shows through its middle.
  const eng::Vector2 stick =
      eng::RectOf(*Node("VirtualControlBorder/VirtualControl"))->screenCenter();
  hud()->virtualControl->OnDown();
  host().RunFrames(1);
  const auto held = Shot("stick_held");
  ASSERT_TRUE(held);
  const int sx = static_cast<int>(stick.x) + 70, sy = kH - 1 - static_cast<int>(stick.y);
  EXPECT_LT(held->At(sx, sy, 0) + held->At(sx, sy, 1) + held->At(sx, sy, 2), 600)
      << "not a white block";
  hud()->virtualControl->OnUp();

  own->SetIsShoot(true);
  host().RunFrames(2);
  EXPECT_EQ(gun->Get<eng::UiImage>()->sprite(), "UIImg/Weapon_GunOn") << "the gun shows it fires";
  ASSERT_TRUE(Shot("firing"));
  own->SetIsShoot(false);

  // A rocket homing on us from 90 ahead: the warning within half a second.
  eng::SceneObject* rocket =
      eng::Templates::Copy("Effect/Rocket", Ahead(30, 0, 90), eng::Quaternion::Identity());
  ASSERT_NE(rocket, nullptr);
  rocket->SetName(std::to_string(kEnemy));
  rocket->Add<RocketControl>()->Target = &own->object();
  host().RunFrames(40);
  ASSERT_TRUE(Shown("LockedImg"));
  ASSERT_TRUE(hud()->LockObj) << "and we lock the enemy ahead";
  const auto locked = Shot("locked");
  ASSERT_TRUE(locked);
  EXPECT_GT(CountIn(*locked, Node("LockedImg"), {255, 210, 40}), 100) << "the warning's stripes";
  eng::Destroy(rocket);

  hud()->AddAttackMsg(kEnemy, 25);
  hud()->UpdateHp(55, 100);
  host().RunFrames(4);
  ASSERT_TRUE(Shot("hit"));

  own->StartMove(false);
  hud()->IsDeath();
  ASSERT_TRUE(server.ExpectMessage("CSGetFightInfo"));
  hud()->ShowFightScoreInfos(0, {{1, "P77", "少尉", 30, 1, 2, kOwnId}}, false);
  host().RunFrames(64);
  const auto dead = Shot("dead");
  ASSERT_TRUE(dead);
  EXPECT_GT(CountIn(*dead, Node("ReFightProgress/ReFightCountText"), {255, 255, 255}, 12), 60);

  proto::SCFightEnd end;
  end.result = 3;
  end.rows = Rows();
  NetMsg msg = proto::Build(end);
  hud()->SCFightEnd(msg);
  host().RunFrames(64);
  const auto last = Shot("end");
  ASSERT_TRUE(last);
  ASSERT_TRUE(Shown("FightInfo"));
  EXPECT_TRUE(Text("ReFightProgress/ReFightCountText").starts_with("结束倒计时 - "));
  EXPECT_GT(CountIn(*last, Node("ReFightProgress/ReFightCountText"), {255, 255, 255}, 12), 60);
}

}  // namespace
}  // namespace aero::test
