// Rects: placement through the Transform, anchors, screen-to-local and hit tests.
#include "engine/ui/ui_rect.h"

#include "ui_fixture.h"

namespace eng::test {
namespace {

using UiRectTest = UiFixture;

// The fixture sets an 800 by 600 screen, and the canvas rect matches it without a frame being run.
// After the change to 1920 by 1080 one frame runs before the checks, and the canvas position
// becomes the new centre, 1920/2 = 960 and 1080/2 = 540.
TEST_F(UiRectTest, CanvasCoversTheScreenAndFollowsItsSize) {
  const UiRect* r = RectOf(*canvas);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->screenRect(), (RectF{0, 0, 800, 600}));
  App::SetScreenSize(1920, 1080);
  host.RunFrames(1);
  EXPECT_EQ(r->screenRect(), (RectF{0, 0, 1920, 1080}));
  EXPECT_EQ(canvas->transform().position(), (Vector3{960, 540, 0}));
}

TEST_F(UiRectTest, PivotPlacesTheRectAroundThePosition) {
  SceneObject* o = Element("Bar", {100, 50}, {200, 20});
  UiRect* r = RectOf(*o);
  // With the starting pivot the position is the rect's centre: 100 - 200/2 = 0 and 50 - 20/2 = 40.
  EXPECT_EQ(r->screenRect(), (RectF{0, 40, 200, 20}));
  r->SetPivot({0, 0});
  EXPECT_EQ(r->localRect(), (RectF{0, 0, 200, 20}));
  EXPECT_EQ(r->screenRect(), (RectF{100, 50, 200, 20}));
  r->SetWidth(50);
  EXPECT_EQ(r->size(), (Vector2{50, 20}));
}

TEST_F(UiRectTest, AnchoredPositionIsMeasuredFromTheParentsAnchorPoint) {
  SceneObject* panel = Element("Panel", {400, 300}, {400, 200});
  SceneObject* child = Element("Corner", {400, 300}, {10, 10}, panel);
  UiRect* r = RectOf(*child);
  EXPECT_EQ(r->anchorOffset(), (Vector2{0, 0}));
  // That corner is at (200, 400) on screen. The child stays at (400, 300), so its offset becomes
  // (400 - 200, 300 - 400).
  r->SetAnchor({0, 1});  // the panel's upper left corner
  EXPECT_EQ(r->anchorOffset(), (Vector2{200, -100}));
  // The corner plus the offset gives (220, 370) on screen. Relative to the panel's centre (400,
  // 300) that is the local position (-180, 70).
  r->SetAnchoredPosition({20, -30});
  EXPECT_EQ(child->transform().localPosition(), (Vector3{-180, 70, 0}));
  EXPECT_EQ(r->screenCenter(), (Vector2{220, 370}));
  // Without a parent rect the anchored position is the local position.
  SceneObject* loose = scene.Create("Loose");
  SceneObject* inner = scene.Create("Inner", loose);
  UiRect* innerRect = inner->Add<UiRect>();
  innerRect->SetAnchoredPosition({5, 6});
  EXPECT_EQ(inner->transform().localPosition(), (Vector3{5, 6, 0}));
}

TEST_F(UiRectTest, ScreenToLocalAndHitTestFollowScaleAndRotation) {
  SceneObject* stick = Element("Stick", {200, 200}, {100, 100});
  stick->transform().SetLocalScale({0.5f, 0.5f, 1});
  UiRect* r = RectOf(*stick);
  // The distance from the centre is divided by the scale: 10 / 0.5 = 20 and -10 / 0.5 = -20.
  EXPECT_EQ(r->ScreenToLocal({210, 190}), (Vector2{20, -20}));
  // Half size on screen: 25 pixels from the centre is the edge, included.
  EXPECT_TRUE(r->Contains({225, 200}));
  EXPECT_FALSE(r->Contains({226, 200}));

  SceneObject* turned = Element("Turned", {600, 300}, {100, 10});
  // A quarter turn makes the long side vertical, so a point 40 pixels above the centre lies at 40
  // on the local x axis. The point 40 pixels to the right would hit the unturned bar, but now
  // misses its half height of 5.
  turned->transform().SetLocalEuler({0, 0, 90});
  const Vector2 local = RectOf(*turned)->ScreenToLocal({600, 340});
  EXPECT_NEAR(local.x, 40, 1e-3);
  EXPECT_NEAR(local.y, 0, 1e-3);
  EXPECT_TRUE(RectOf(*turned)->Contains({600, 340}));
  EXPECT_FALSE(RectOf(*turned)->Contains({640, 300}));

  // A zero scale cannot be divided out, so even the centre point counts as a miss.
  stick->transform().SetLocalScale({0, 0, 1});
  EXPECT_FALSE(r->Contains({200, 200}));
}

}  // namespace
}  // namespace eng::test
