// The battle HUD's per-frame plane markers, rocket lock and gun aim over a
// real fight scene: own aircraft at (0, 400, 0) facing +z, lock distances
// 20..300, radar range 500.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "battle/hud/control_panel.h"
#include "engine/math/scalar.h"
#include "engine/platform/app.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "tests/battle/hud_fight.h"

namespace aero::test {
namespace {

class MarkersTest : public HudFight {
 protected:
  // The whole picture of the last frame.
  static std::vector<eng::Rgba8> Pixels() {
    const eng::FrameBuffer& f = eng::Renderer::frameBuffer();
    std::vector<eng::Rgba8> all;
    for (int y = 0; y < f.height(); ++y) {
      for (int x = 0; x < f.width(); ++x) all.push_back(f.Pixel(x, y));
    }
    return all;
  }
  // What each marker shows, including what a picture cannot tell apart
  // (sprites without art are drawn alike).
  std::vector<std::string> Looks() {
    std::vector<std::string> looks;
    for (eng::SceneObject* marker : Markers()) {
      std::string look;
      for (const char* path : {"PlayerNameText", "PlayerHightText"}) {
        const eng::UiText* text = marker->Find(path)->Get<eng::UiText>();
        const eng::Color c = text->color(), o = text->outlineColor();
        look += text->text() + " " + std::to_string(c.r) + "," + std::to_string(c.a) + " " +
                std::to_string(o.r) + "," + std::to_string(o.a) + "; ";
      }
      for (const char* path : {"PlayerShowImg", "PlayerLockImg"}) {
        const eng::SceneObject* image = marker->Find(path);
        look += std::string(path) + (image->ownActive() ? " on " : " off ") +
                image->Get<eng::UiImage>()->sprite() + " " +
                std::to_string(image->transform().localScale().x) + "; ";
      }
      const eng::Vector3 at = marker->transform().localPosition();
      looks.push_back(look + std::to_string(at.x) + "," + std::to_string(at.y));
    }
    return looks;
  }
};

constexpr int kEnemy = 201;
constexpr int kEnemy2 = 202;
constexpr int kFriend = 301;

// A point `d` ahead of the own nose turned `degrees` to the right.
eng::Vector3 AtAngle(float d, double degrees) {
  const double r = degrees * 3.14159265358979323846 / 180.0;
  return Ahead(static_cast<float>(d * std::sin(r)), 0, static_cast<float>(d * std::cos(r)));
}

TEST_F(MarkersTest, InitFightUIFindsTheOwnAircraftAndTheOthersInTagOrder) {
  OpenFight({{kEnemy, 2, Ahead(0, 0, 200)}, {kFriend, 1, Ahead(0, 0, 250)}});
  EXPECT_EQ(hud()->myPlane.get(), &own->object());
  EXPECT_EQ(hud()->myControl.get(), own.get());
  ASSERT_EQ(hud()->otherPlanes.size(), 2u);
  EXPECT_EQ(hud()->otherPlanes[0]->name(), "201");
  EXPECT_EQ(hud()->otherPlanes[1]->name(), "301");
  ASSERT_EQ(hud()->screenMarks.size(), 2u);
  EXPECT_EQ(hud()->screenMarks.at(kEnemy).playerId, kEnemy);
  EXPECT_EQ(hud()->screenMarks.at(kFriend).playerId, kFriend);
  EXPECT_EQ(hud()->screenMarks.count(kOwnId), 0u);
}

// One enemy at a time, through a camera on the own nose: where it gets a
// marker, the lock and the gun aim. Bounds are inclusive for the lock and
// the radar range, exclusive for the aim distances.
TEST_F(MarkersTest, ASingleEnemyIsMarkedLockedAndAimedAtWithinItsBounds) {
  OpenFight({{kEnemy, 2, Ahead(0, 0, 200)}});
  const struct {
    const char* what;
    eng::Vector3 at;
    float fov;
    bool marked, locked, aimed;
  } cases[] = {
      {"at the lock minimum", Ahead(0, 0, 20), 60, true, true, false},
      {"just inside the lock minimum", Ahead(0, 0, 19.5f), 60, false, false, false},
      {"at the lock maximum", Ahead(0, 0, 300), 60, true, true, true},
      {"just beyond the lock maximum", Ahead(0, 0, 300.5f), 60, true, false, true},
      {"at exactly 100", Ahead(0, 0, 100), 60, true, true, false},
      {"just beyond 100", Ahead(0, 0, 100.5f), 60, true, true, true},
      {"just inside 500", Ahead(0, 0, 499.5f), 60, true, false, true},
      {"at the radar range, exactly 500", Ahead(0, 0, 500), 60, true, false, false},
      {"beyond the radar range", Ahead(0, 0, 500.5f), 60, false, false, false},
      {"behind the own aircraft", Ahead(0, 0, -200), 60, false, false, false},
      {"level with the own aircraft", Ahead(200, 0, 0), 60, false, false, false},
      {"9.9 degrees off the nose", AtAngle(200, 9.9), 60, true, true, true},
      {"10.1 degrees off the nose", AtAngle(200, 10.1), 60, true, true, false},
      // A narrow view: in front and within the aim cone, but off screen.
      {"in front but out of view", Ahead(0, 30, 250), 5, true, false, true},
      {"far off to the side, out of view", Ahead(260, 0, 100), 60, true, false, false},
  };
  for (const auto& c : cases) {
    LockCameraAtNose(c.fov);
    PlaneObject(kEnemy)->transform().SetPosition(c.at);
    host().RunFrames(1);
    EXPECT_EQ(MarkerOf(kEnemy) != nullptr, c.marked) << c.what;
    EXPECT_EQ(LockId() == kEnemy, c.locked) << c.what;
    EXPECT_EQ(AimId() == kEnemy, c.aimed) << c.what;
    EXPECT_EQ(Shown("AimImg"), c.aimed) << c.what;
    EXPECT_EQ(hud()->screenMarks.at(kEnemy).isVisible, c.marked) << c.what;
    if (eng::SceneObject* marker = MarkerOf(kEnemy)) {
      EXPECT_EQ(marker->Find("PlayerLockImg")->ownActive(), c.locked) << c.what;
      EXPECT_EQ(marker->Find("PlayerShowImg")->ownActive(), !c.locked) << c.what;
    }
  }
}

// The x in [lo, hi] where the rising function f reads `edge` exactly:
// bisection down to neighbouring floats, then a look at the floats nearby.
float SolveExactly(const std::function<float(float)>& f, float lo, float hi, float edge) {
  for (int i = 0; i < 200 && std::nextafter(lo, hi) != hi; ++i) {
    const float mid = lo + (hi - lo) / 2;
    (f(mid) < edge ? lo : hi) = mid;
  }
  float x = lo;
  for (int i = 0; i < 8; ++i, x = std::nextafter(x, 1e9f)) {
    if (f(x) == edge) return x;
  }
  ADD_FAILURE() << "no point reads exactly " << edge;
  return lo;
}

TEST_F(MarkersTest, TheViewportEdgesZeroAndOneCountAsInView) {
  OpenFight({{kEnemy, 2, Ahead(0, 0, 150)}});
  LockCameraAtNose();
  // At the world origin the camera's view of a point is computed without
  // rounding the point's height first, so each edge can be met exactly.
  own->object().transform().SetPosition({0, 0, 0});
  eng::Camera* camera = own->ThirdCamera.get();
  const struct {
    const char* what;
    bool horizontal;
    float edge;
  } edges[] = {{"left edge", true, 0},
               {"right edge", true, 1},
               {"bottom edge", false, 0},
               {"top edge", false, 1}};
  for (const auto& e : edges) {
    auto place = [&](float offset) {
      return e.horizontal ? eng::Vector3{offset, 0, 150} : eng::Vector3{0, offset, 150};
    };
    auto viewport = [&](float offset) {
      const eng::Vector3 v = camera->WorldToViewport(place(offset));
      return e.horizontal ? v.x : v.y;
    };
    const float onEdge = SolveExactly(viewport, -400, 400, e.edge);
    // Several floats may read the edge itself; the first one past them all.
    float outside = onEdge;
    while (viewport(outside) == e.edge)
      outside = std::nextafter(outside, e.edge == 0 ? -1e9f : 1e9f);
    ASSERT_TRUE(e.edge == 0 ? viewport(outside) < 0 : viewport(outside) > 1) << e.what;

    PlaneObject(kEnemy)->transform().SetPosition(place(onEdge));
    host().RunFrames(1);
    EXPECT_EQ(LockId(), kEnemy) << e.what << " itself";
    PlaneObject(kEnemy)->transform().SetPosition(place(outside));
    host().RunFrames(1);
    EXPECT_EQ(LockId(), 0) << e.what << ", one step outside";
    EXPECT_NE(MarkerOf(kEnemy), nullptr) << e.what << ": still marked, off screen";
  }
}

TEST_F(MarkersTest, AnAimAngleOfExactlyTenDegreesCountsAndTenAndABitDoesNot) {
  OpenFight({{kEnemy, 2, Ahead(0, 0, 200)}});
  LockCameraAtNose();
  // The sideways offset whose angle off the nose reads exactly 10 degrees.
  auto angle = [](float x) {
    return eng::Vector3::Angle({0, 0, 1}, Ahead(x, 0, 200) - Ahead(0, 0, 0));
  };
  const float ten = SolveExactly(angle, 0, 100, 10.0f);
  PlaneObject(kEnemy)->transform().SetPosition(Ahead(ten, 0, 200));
  host().RunFrames(1);
  EXPECT_EQ(AimId(), kEnemy);
  PlaneObject(kEnemy)->transform().SetPosition(Ahead(std::nextafter(ten, 1e9f), 0, 200));
  host().RunFrames(1);
  EXPECT_EQ(AimId(), 0);
}

TEST_F(MarkersTest, TiesGoToTheEarlierAircraftAndOnlyANearerOneReplacesIt) {
  // Mirror images: the same distance and the same angle off the nose.
  OpenFight({{kEnemy, 2, Ahead(-15, 0, 200)}, {kEnemy2, 3, Ahead(15, 0, 200)}});
  LockCameraAtNose();
  host().RunFrames(1);
  EXPECT_EQ(LockId(), kEnemy);
  EXPECT_EQ(AimId(), kEnemy);
  EXPECT_TRUE(MarkerOf(kEnemy)->Find("PlayerLockImg")->ownActive());
  EXPECT_FALSE(MarkerOf(kEnemy2)->Find("PlayerLockImg")->ownActive());
  // The list's order decides, not the place.
  std::swap(hud()->otherPlanes[0], hud()->otherPlanes[1]);
  host().RunFrames(1);
  EXPECT_EQ(LockId(), kEnemy2);
  EXPECT_EQ(AimId(), kEnemy2);
  // The later one strictly nearer and nearer the nose: it takes both.
  PlaneObject(kEnemy)->transform().SetPosition(Ahead(-5, 0, 150));
  host().RunFrames(1);
  EXPECT_EQ(LockId(), kEnemy);
  EXPECT_EQ(AimId(), kEnemy);
}

TEST_F(MarkersTest, ADeadNearestEnemyBlocksTheLockButNotTheOthersMarkerOrAim) {
  OpenFight({{kEnemy, 2, Ahead(0, 0, 150)}, {kEnemy2, 2, Ahead(5, 0, 200)}});
  LockCameraAtNose();
  host().RunFrames(1);
  EXPECT_EQ(LockId(), kEnemy);
  PlaneObject(kEnemy)->Find("Graph")->SetOwnActive(false);
  host().RunFrames(1);
  EXPECT_EQ(MarkerOf(kEnemy), nullptr) << "dead: no marker";
  EXPECT_NE(MarkerOf(kEnemy2), nullptr);
  EXPECT_EQ(LockId(), 0) << "the nearest qualifying enemy is dead, so no lock this frame";
  EXPECT_EQ(AimId(), kEnemy2);
  // A destroyed aircraft is skipped in both passes.
  eng::Destroy(PlaneObject(kEnemy));
  host().RunFrames(2);
  EXPECT_EQ(LockId(), kEnemy2);
}

TEST_F(MarkersTest, EnemyMarkersTakeTheEnemyLookAndFriendsKeepTheTemplates) {
  OpenFight({{kFriend, 1, Ahead(-20, 0, 200)}, {kEnemy, 2, Ahead(20, 10, 200)}});
  LockCameraAtNose();
  hud()->screenMarks.at(kFriend).uiPos = {7, 7};
  host().RunFrames(1);
  ASSERT_EQ(Markers().size(), 2u);
  eng::SceneObject* model = hud()->markerTemplate.get();
  auto text = [](eng::SceneObject* marker, const char* path) {
    return marker->Find(path)->Get<eng::UiText>();
  };
  auto sprite = [](eng::SceneObject* marker) {
    return marker->Find("PlayerShowImg")->Get<eng::UiImage>()->sprite();
  };

  eng::SceneObject* enemy = MarkerOf(kEnemy);
  ASSERT_NE(enemy, nullptr);
  EXPECT_EQ(text(enemy, "PlayerHightText")->text(), "H:410.00");
  EXPECT_EQ(sprite(enemy), "UIImg/32x32-r");
  for (const char* path : {"PlayerNameText", "PlayerHightText"}) {
    EXPECT_EQ(text(enemy, path)->color(), hud()->enemyNameColor) << path;
    EXPECT_EQ(text(enemy, path)->outlineColor(), hud()->enemyOutlineColor) << path;
  }
  const PlayerMark& mark = hud()->screenMarks.at(kEnemy);
  EXPECT_TRUE(mark.isVisible);
  const eng::Vector3 screen = own->ThirdCamera->WorldToScreen(Ahead(20, 10, 200));
  const eng::Vector2 popUp = hud()->attackMsgUI->ScreenToLocal({screen.x, screen.y});
  EXPECT_FLOAT_EQ(mark.uiPos.x, popUp.x);
  EXPECT_FLOAT_EQ(mark.uiPos.y, popUp.y + 5);
  // The marker sits at its screen point in the layer, at its depth.
  const eng::Vector2 local = hud()->fightUI->ScreenToLocal({screen.x, screen.y});
  EXPECT_EQ(enemy->transform().localPosition(), (eng::Vector3{local.x, local.y, screen.z}));

  eng::SceneObject* friendly = MarkerOf(kFriend);
  ASSERT_NE(friendly, nullptr);
  EXPECT_EQ(text(friendly, "PlayerHightText")->text(), "H:400.00");
  EXPECT_EQ(sprite(friendly), sprite(model));
  EXPECT_EQ(text(friendly, "PlayerNameText")->color(), text(model, "PlayerNameText")->color());
  EXPECT_EQ(text(friendly, "PlayerNameText")->outlineColor(),
            text(model, "PlayerNameText")->outlineColor());
  EXPECT_FALSE(friendly->Find("PlayerLockImg")->ownActive());
  EXPECT_FALSE(hud()->screenMarks.at(kFriend).isVisible);
  EXPECT_EQ(hud()->screenMarks.at(kFriend).uiPos, (eng::Vector2{7, 7}));
  EXPECT_EQ(LockId(), kEnemy);
  EXPECT_EQ(AimId(), kEnemy);
  // The template itself stays inactive under the layer.
  EXPECT_FALSE(model->ownActive());
}

TEST_F(MarkersTest, MarkersShrinkWithDistanceDownToThreeTenths) {
  OpenFight({{kEnemy, 2, Ahead(0, 0, 100)}});
  LockCameraAtNose();
  const struct {
    float d, scale;
  } cases[] = {{100, 0.8f}, {250, 0.5f}, {340, 0.32f}, {350, 0.3f}, {450, 0.3f}, {500, 0.3f}};
  for (const auto& c : cases) {
    PlaneObject(kEnemy)->transform().SetPosition(Ahead(0, 0, c.d));
    host().RunFrames(1);
    eng::SceneObject* marker = MarkerOf(kEnemy);
    ASSERT_NE(marker, nullptr) << c.d;
    for (const char* path : {"PlayerShowImg", "PlayerLockImg"}) {
      const eng::Vector3 s = marker->Find(path)->transform().localScale();
      EXPECT_NEAR(s.x, c.scale, 1e-6) << c.d << " " << path;
      EXPECT_NEAR(s.y, c.scale, 1e-6) << c.d << " " << path;
      EXPECT_EQ(s.z, 1) << c.d << " " << path;
    }
  }
}

TEST_F(MarkersTest, TheAimReticleSitsOnTheTargetsScreenPointInTheHudsRect) {
  OpenFight({{kEnemy, 2, Ahead(10, -8, 200)}});
  LockCameraAtNose();
  host().RunFrames(1);
  ASSERT_EQ(AimId(), kEnemy);
  ASSERT_TRUE(Shown("AimImg"));
  const eng::Vector3 screen = own->ThirdCamera->WorldToScreen(Ahead(10, -8, 200));
  const eng::Vector2 local = hud()->skinRect->ScreenToLocal({screen.x, screen.y});
  EXPECT_EQ(Node("AimImg")->transform().localPosition(), (eng::Vector3{local.x, local.y, 0}));
  // The enemy turns away: the reticle hides again and nothing is chosen.
  PlaneObject(kEnemy)->transform().SetPosition(Ahead(0, 0, -100));
  host().RunFrames(1);
  EXPECT_FALSE(Shown("AimImg"));
  EXPECT_EQ(AimId(), 0);
  EXPECT_EQ(LockId(), 0);
  EXPECT_TRUE(Markers().empty());
}

TEST_F(MarkersTest, MarkersAreRedrawnEveryFrameWithoutPilingUp) {
  OpenFight({{kEnemy, 2, Ahead(0, 0, 200)}, {kEnemy2, 2, Ahead(30, 0, 220)}});
  LockCameraAtNose();
  host().RunFrames(1);
  ASSERT_EQ(Markers().size(), 2u);
  host().RunFrames(1);
  EXPECT_EQ(Markers().size(), 2u) << "one marker per aircraft, no pile-up";
  PlaneObject(kEnemy2)->transform().SetPosition(Ahead(0, 0, -50));
  host().RunFrames(1);
  EXPECT_EQ(Markers().size(), 1u);
  host().RunFrames(1);
  EXPECT_EQ(Node("FightUI")->childCount(), 2u) << "the template and this frame's marker only";
}

// Markers are reused from frame to frame; a reused one must show exactly what
// a fresh copy of the template shows. Here last frame's locked enemy marker
// turns into a friend's and a new one is added, and the picture is compared
// with the one drawn from fresh copies only.
TEST_F(MarkersTest, AReusedMarkerDrawsTheSamePictureAsAFreshCopy) {
  eng::App::SetScreenSize(320, 180);
  OpenFight({{kFriend, 1, Ahead(0, 0, -100)},
             {kEnemy, 2, Ahead(-10, 0, 150)},
             {kEnemy2, 2, Ahead(30, 5, 60)}});
  eng::Renderer::Install(host().loop());
  LockCameraAtNose();
  PlaneObject(kEnemy2)->transform().SetPosition(Ahead(0, 0, -80));
  host().RunFrames(1);
  ASSERT_EQ(Markers().size(), 1u);
  ASSERT_EQ(LockId(), kEnemy);

  // The friend comes in front: it takes the enemy's old marker.
  PlaneObject(kFriend)->transform().SetPosition(Ahead(-40, -10, 120));
  PlaneObject(kEnemy2)->transform().SetPosition(Ahead(30, 5, 60));
  host().RunFrames(1);
  ASSERT_EQ(Markers().size(), 3u);
  const int lockReused = LockId();
  const std::vector<eng::Rgba8> reused = Pixels();
  const std::vector<std::string> reusedLooks = Looks();

  for (eng::SceneObject* marker : Markers()) eng::Destroy(marker);
  host().RunFrames(1);
  ASSERT_EQ(Markers().size(), 3u);
  EXPECT_EQ(LockId(), lockReused);
  EXPECT_EQ(Looks(), reusedLooks);
  const std::vector<eng::Rgba8> fresh = Pixels();
  ASSERT_EQ(reused.size(), fresh.size());
  std::size_t differing = 0;
  for (std::size_t i = 0; i < fresh.size(); ++i) differing += reused[i] == fresh[i] ? 0 : 1;
  EXPECT_EQ(differing, 0u) << "pixels that differ between a reused and a fresh marker";
  eng::App::ResetForTest();
}

// A reused marker's parts are kept from frame to frame only while its
// children stay as they were: a part replaced between frames (a new text on
// the same child, a new child of the same name) is the one set next, as a
// search of a fresh marker finds it.
TEST_F(MarkersTest, AReusedMarkersReplacedPartsAreTheOnesSetNext) {
  OpenFight({{kEnemy, 2, Ahead(0, 0, 200)}});
  LockCameraAtNose();
  host().RunFrames(2);
  ASSERT_EQ(Markers().size(), 1u);
  eng::SceneObject* marker = Markers()[0];
  eng::SceneObject* height = marker->Find("PlayerHightText");
  ASSERT_EQ(height->Get<eng::UiText>()->text(), "H:400.00");

  // A new text component in place of the old one.
  eng::Destroy(height->Get<eng::UiText>());
  host().RunFrames(1);
  auto* newText = height->Get<eng::UiText>();
  ASSERT_EQ(newText, nullptr);
  newText = height->Add<eng::UiText>();
  PlaneObject(kEnemy)->transform().SetPosition(Ahead(0, 20, 200));
  host().RunFrames(1);
  ASSERT_EQ(Markers(), std::vector<eng::SceneObject*>{marker});
  EXPECT_EQ(newText->text(), "H:420.00");

  // A new child of the same name in place of the old one.
  eng::Destroy(marker->Find("PlayerNameText"));
  host().RunFrames(1);
  eng::SceneObject* name = scene().Create("PlayerNameText", marker);
  name->Add<eng::UiRect>();
  auto* nameText = name->Add<eng::UiText>();
  host().RunFrames(1);
  ASSERT_EQ(Markers(), std::vector<eng::SceneObject*>{marker});
  EXPECT_EQ(nameText->text(), PlaneObject(kEnemy)->Get<PlayerControl>()->PlayerName);
  EXPECT_EQ(nameText->color(), hud()->enemyNameColor);
  // The shown image too: its sprite follows the kind of aircraft.
  eng::SceneObject* show = marker->Find("PlayerShowImg");
  eng::Destroy(show->Get<eng::UiImage>());
  host().RunFrames(1);
  auto* image = show->Add<eng::UiImage>();
  host().RunFrames(1);
  EXPECT_EQ(image->sprite(), "UIImg/32x32-r");
}

TEST_F(MarkersTest, WithoutTheModesCameraNothingIsDrawnAndLastFramesMarkersStay) {
  OpenFight({{kEnemy, 2, Ahead(0, 0, 200)}});
  // The follow camera mode with no follow camera left in the scene.
  host().RunFrames(1);
  ASSERT_EQ(Markers().size(), 1u) << "drawn through the follow camera";
  ASSERT_TRUE(Shown("AimImg"));
  eng::Destroy(scene().Find("AutoCamRig"));
  host().RunFrames(2);
  EXPECT_EQ(hud()->GetCamera(), nullptr);
  EXPECT_EQ(Markers().size(), 1u) << "the previous frame's marker stays on screen";
  EXPECT_EQ(LockId(), 0);
  EXPECT_EQ(AimId(), 0);
  EXPECT_FALSE(Shown("AimImg"));
  EXPECT_FALSE(hud()->screenMarks.at(kEnemy).isVisible);
}

TEST_F(MarkersTest, WithoutRadarOrOwnAircraftTheMarkersAreClearedAndNothingIsChosen) {
  OpenFight({{kEnemy, 2, Ahead(0, 0, 200)}});
  LockCameraAtNose();
  host().RunFrames(1);
  ASSERT_EQ(Markers().size(), 1u);
  ASSERT_TRUE(Shown("AimImg"));
  Radio::instance = nullptr;
  host().RunFrames(1);
  EXPECT_TRUE(Markers().empty());
  EXPECT_EQ(LockId(), 0);
  EXPECT_EQ(AimId(), 0);
  EXPECT_FALSE(Shown("AimImg"));

  Radio::instance = own->object().Get<Radio>();
  host().RunFrames(1);
  ASSERT_EQ(Markers().size(), 1u);
  // The follow camera draws while the HUD has no own aircraft.
  made.root->isLockCamera = false;
  hud()->myPlane = nullptr;
  hud()->myControl = nullptr;
  host().RunFrames(1);
  EXPECT_TRUE(Markers().empty());
  EXPECT_EQ(LockId(), 0);
  EXPECT_EQ(AimId(), 0);
}

// Counts how often its object is switched off.
class SwitchProbe : public eng::Behaviour {
 public:
  int offs = 0;
  void OnDeactivated() override { ++offs; }
  const char* TypeName() const override { return "SwitchProbe"; }
};

// A lock and a gun aim held from frame to frame stay on without being
// switched off in between (a switch costs every behaviour of the mark a
// call); when the lock moves to another enemy, each mark ends where a pass
// from scratch puts it.
TEST_F(MarkersTest, AHeldLockAndAimStaySwitchedOnAndMoveWithTheTarget) {
  OpenFight({{kEnemy, 2, Ahead(0, 0, 200)}, {kEnemy2, 2, Ahead(60, 0, 260)}});
  LockCameraAtNose();
  host().RunFrames(1);
  ASSERT_EQ(LockId(), kEnemy);
  ASSERT_EQ(AimId(), kEnemy);
  eng::SceneObject* lock = MarkerOf(kEnemy)->Find("PlayerLockImg");
  auto* lockProbe = lock->Add<SwitchProbe>();
  auto* aimProbe = Node("AimImg")->Add<SwitchProbe>();
  host().RunFrames(3);
  EXPECT_EQ(lockProbe->offs, 0);
  EXPECT_EQ(aimProbe->offs, 0);
  EXPECT_TRUE(lock->ownActive());
  EXPECT_FALSE(MarkerOf(kEnemy)->Find("PlayerShowImg")->ownActive());
  EXPECT_TRUE(Shown("AimImg"));

  // The first enemy goes behind: the second takes the lock and the aim is
  // lost (it is too far off the nose).
  PlaneObject(kEnemy)->transform().SetPosition(Ahead(0, 0, -100));
  host().RunFrames(1);
  EXPECT_EQ(LockId(), kEnemy2);
  EXPECT_EQ(AimId(), 0);
  EXPECT_FALSE(Shown("AimImg"));
  EXPECT_EQ(aimProbe->offs, 1);
  ASSERT_EQ(Markers().size(), 1u);
  EXPECT_TRUE(MarkerOf(kEnemy2)->Find("PlayerLockImg")->ownActive());
  EXPECT_FALSE(MarkerOf(kEnemy2)->Find("PlayerShowImg")->ownActive());
}

// What the pass takes once a frame is taken anew every frame: markers and
// pop-up points follow their layers as the layers' own conversion places
// them after the layers moved, turned and scaled, and an aircraft that lost
// its PlayerControl (team 0 from then on) takes the enemy's look.
TEST_F(MarkersTest, MarkersFollowTheirLayersAndTheAircraftAsTheyAreNow) {
  OpenFight({{kEnemy, 2, Ahead(20, 10, 200)}, {kFriend, 1, Ahead(-20, 0, 220)}});
  LockCameraAtNose();
  host().RunFrames(1);
  eng::SceneObject* layer = Node("FightUI");
  eng::SceneObject* popUps = Node("AttackMsgUI");
  const struct {
    const char* what;
    eng::Vector3 at;
    eng::Quaternion turn;
    eng::Vector3 scale;
  } steps[] = {
      {"moved", {35, -12, 0}, eng::Quaternion::Identity(), eng::Vector3::One()},
      {"turned", {35, -12, 0}, eng::Quaternion::Euler(0, 0, 20), eng::Vector3::One()},
      {"scaled", {-8, 4, 0}, eng::Quaternion::Euler(0, 0, -5), {1.5f, 0.75f, 1}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    for (eng::SceneObject* moved : {layer, popUps}) {
      moved->transform().SetLocalPosition(step.at);
      moved->transform().SetLocalRotation(step.turn);
      moved->transform().SetLocalScale(step.scale);
    }
    host().RunFrames(1);
    eng::SceneObject* marker = MarkerOf(kEnemy);
    ASSERT_NE(marker, nullptr);
    const eng::Vector3 screen = own->ThirdCamera->WorldToScreen(Ahead(20, 10, 200));
    const eng::Vector2 local = hud()->fightUI->ScreenToLocal({screen.x, screen.y});
    EXPECT_EQ(marker->transform().localPosition(), (eng::Vector3{local.x, local.y, screen.z}));
    const eng::Vector2 popUp = hud()->attackMsgUI->ScreenToLocal({screen.x, screen.y});
    EXPECT_EQ(hud()->screenMarks.at(kEnemy).uiPos, (eng::Vector2{popUp.x, popUp.y + 5}));
  }

  ASSERT_NE(MarkerOf(kFriend), nullptr);
  eng::Destroy(PlaneObject(kFriend)->Get<PlayerControl>());
  eng::Scene::Current().CompleteDestroys();
  host().RunFrames(1);
  ASSERT_EQ(Markers().size(), 2u);
  EXPECT_EQ(MarkerOf(kFriend), nullptr) << "no name without its PlayerControl";
  for (eng::SceneObject* marker : Markers()) {
    EXPECT_EQ(marker->Find("PlayerShowImg")->Get<eng::UiImage>()->sprite(), "UIImg/32x32-r");
  }
  EXPECT_EQ(LockId(), kEnemy) << "still the nearer one";
}

}  // namespace
}  // namespace aero::test
