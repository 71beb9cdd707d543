/*
 * Drives the virtual stick with queued touches, mouse input and script text, and checks where the
 * handle, the arrow and the stick itself end up. Open builds the area with a fixed or a floating
 * stick; the last two tests build their objects without it. Queued input is worked off by Frames,
 * one frame being 1/64 s, so the hold delays of 0.05 s and 0.1 s are counted in frames. The frame
 * that takes the press is time zero: Frames(5) after a TouchDown ends 4/64 s after the press.
 */
#include <cmath>
#include <vector>

#include "engine/host/driver/script_driver.h"
#include "tests/battle/stick_fixture.h"

namespace aero::test {
namespace {

using eng::InputEvent;
using eng::Vector2;
using eng::Vector3;

constexpr float kTol = 1e-3f;

// Reads each argument once into a local and compares the parts within kTol. A braced argument with
// a comma, such as Vector2{30, 40}, needs its own parentheses at the call, because the
// preprocessor splits macro arguments at commas inside braces.
#define EXPECT_VEC2_NEAR(a, b)        \
  do {                                \
    const Vector2 va = (a), vb = (b); \
    EXPECT_NEAR(va.x, vb.x, kTol);    \
    EXPECT_NEAR(va.y, vb.y, kTol);    \
  } while (0)

using VirtualControlTest = StickFixture;

TEST_F(VirtualControlTest, StartSetsSizesFromTheRects) {
  Open(true);
  EXPECT_FLOAT_EQ(stick->maxRadius, 60.0f);  // (200 - 80) / 2
  // The stick's 200 plus 100 on each side: a pointer up to 200 from the centre on either axis
  // still steers.
  EXPECT_EQ(stick->touchArea, (Vector2{400, 400}));
  EXPECT_FALSE(arrow->ownActive());
  for (const eng::SceneObject* o : {stickObject, handle, arrow}) {
    EXPECT_FLOAT_EQ(Alpha(o), 0.5f) << o->name();
  }
  // Only the alpha changes; the template's colour stays.
  EXPECT_FLOAT_EQ(handle->Get<eng::UiImage>()->color().r, 0.8f);
  EXPECT_EQ(stickObject->transform().localScale(), Vector3::One());
  EXPECT_VEC2_NEAR(HandlePos(), Vector2{});
}

TEST_F(VirtualControlTest, HandleFollowsOnlyAfterTheHoldDelayAndReleaseCentresIt) {
  Open(true);
  TouchDown(0, kCenter + Vector2{30, 40});
  Frames(1);
  EXPECT_TRUE(stick->isDwon);
  for (const eng::SceneObject* o : {stickObject, handle, arrow}) {
    EXPECT_FLOAT_EQ(Alpha(o), 0.9f) << o->name();
  }
  // 3/64 s after the press is still short of 0.05 s.
  for (int i = 0; i < 3; ++i) {
    Frames(1);
    EXPECT_VEC2_NEAR(HandlePos(), Vector2{});
  }
  Frames(1);  // 4/64 s
  EXPECT_VEC2_NEAR(HandlePos(), (Vector2{30, 40}));
  EXPECT_TRUE(arrow->activeInTree());
  // The arrow sits in the handle's direction at half the stick's width: (30, 40) has length 50, so
  // (0.6, 0.8) * 100 = (60, 80).
  EXPECT_VEC2_NEAR(arrow->transform().localPosition().ToVector2(), (Vector2{60, 80}));

  TouchUp(0, kCenter + Vector2{30, 40});
  Frames(1);
  EXPECT_FALSE(stick->isDwon);
  EXPECT_VEC2_NEAR(HandlePos(), Vector2{});
  EXPECT_FALSE(arrow->ownActive());
  for (const eng::SceneObject* o : {stickObject, handle, arrow}) {
    EXPECT_FLOAT_EQ(Alpha(o), 0.5f) << o->name();
  }
}

TEST_F(VirtualControlTest, TapShorterThanTheDelayNeverMovesTheHandle) {
  Open(true);
  TouchDown(0, kCenter + Vector2{50, 0});
  Frames(1);
  Frames(2);
  EXPECT_VEC2_NEAR(HandlePos(), Vector2{});
  TouchUp(0, kCenter + Vector2{50, 0});
  Frames(1);  // the release frame is 3/64 s after the press
  EXPECT_VEC2_NEAR(HandlePos(), Vector2{});
  // Runs on past 0.05 s counted from the press, so a delay left pending by the release would show
  // here.
  Frames(4);
  EXPECT_VEC2_NEAR(HandlePos(), Vector2{});
}

// One held press moved through these pointer offsets from the stick's centre,
// in order; a case that must not change the handle expects the previous one.
TEST_F(VirtualControlTest, HandleIsClampedToTheDiscAndFreezesOutsideTheTouchRect) {
  struct Case {
    const char* what;
    Vector2 pointer;
    Vector2 handle;
  };
  // At a corner both axes have equal parts, so the limit of 60 leaves about 42.4 on each.
  const float d = 60.0f / std::sqrt(2.0f);
  // The order matters, as the frozen cases expect the handle of the case before. (120, 160) has
  // length 200, and 60/200 of it is (36, 48). The touch limit is a square, not a disc: the corner
  // is about 283 from the centre and still steers, while 200.5 on one axis does not.
  const std::vector<Case> cases = {
      {"inside the disc", {30, 40}, {30, 40}},
      {"beyond the radius", {90, 0}, {60, 0}},
      {"straight down, far", {0, -150}, {0, -60}},
      {"diagonal beyond", {120, 160}, {36, 48}},
      {"exactly the centre: unchanged", {0, 0}, {36, 48}},
      {"more than 100 beyond the edge: frozen", {250, 0}, {36, 48}},
      {"on the touch rect's corner (bounds included)", {-200, -200}, {-d, -d}},
      {"just outside the top: frozen", {0, 200.5f}, {-d, -d}},
  };
  Open(true);
  TouchDown(0, kCenter);
  // Lets the hold delay run out first, so that each later move shows in the single frame after it.
  Frames(5);
  for (const Case& c : cases) {
    TouchMove(0, kCenter + c.pointer);
    Frames(1);
    SCOPED_TRACE(c.what);
    EXPECT_VEC2_NEAR(HandlePos(), c.handle);
    EXPECT_LE(HandlePos().Length(), stick->maxRadius + kTol);
    // The arrow sits on the rim and points where the handle is.
    const Vector2 dir = c.handle.Normalized();
    EXPECT_VEC2_NEAR(arrow->transform().localPosition().ToVector2(), dir * 100.0f);
    const Vector3 arrowUp = arrow->transform().rotation() * Vector3::Up();
    EXPECT_VEC2_NEAR(arrowUp.ToVector2(), dir);
  }
  // Leaving the touch rect does not release the stick.
  EXPECT_TRUE(stick->isDwon);
}

// The steering finger is picked by its distance to the screen's corner, not by its id or by which
// pressed first. Finger 0 at (220, 250) is about 333 away and beats (1100, 600); finger 1 at (60,
// 90) is about 108 away and takes over, though its press was not on the stick.
TEST_F(VirtualControlTest, FingerNearestTheBottomLeftCornerSteers) {
  Open(true);
  TouchDown(0, kCenter + Vector2{20, 10});
  Frames(5);
  EXPECT_VEC2_NEAR(HandlePos(), (Vector2{20, 10}));
  // A second finger far to the upper right (a fire button) does not steer.
  TouchDown(1, {1100, 600});
  TouchMove(0, kCenter + Vector2{-30, 0});
  Frames(1);
  EXPECT_VEC2_NEAR(HandlePos(), (Vector2{-30, 0}));
  // Once the second finger is nearer the corner, it steers.
  TouchMove(1, {60, 90});
  Frames(1);
  // (-190, -160) is within 200 on both axes, so it steers, and its length of about 248 is cut to
  // 60.
  const Vector2 toSecond = Vector2{60, 90} - kCenter;
  EXPECT_VEC2_NEAR(HandlePos(), toSecond.Normalized() * 60.0f);
}

TEST_F(VirtualControlTest, MouseSteersWithoutTouches) {
  Open(true);
  Queue(InputEvent::Kind::MouseDown, 0, kCenter);
  Frames(5);
  Queue(InputEvent::Kind::MouseMove, 0, kCenter + Vector2{0, 25});
  Frames(1);
  EXPECT_VEC2_NEAR(HandlePos(), (Vector2{0, 25}));
  Queue(InputEvent::Kind::MouseUp, 0, kCenter + Vector2{0, 25});
  Frames(1);
  EXPECT_VEC2_NEAR(HandlePos(), Vector2{});
}

TEST_F(VirtualControlTest, FixedStickIgnoresPressesOnTheArea) {
  Open(true);
  eng::ScriptDriver driver(host);
  // (400, 100) is (150, -150) from the centre, past the stick's half width of 100. Twenty frames
  // are well beyond the 0.1 s after which a floating stick would jump there.
  const eng::ScriptResult result = driver.RunText(
      "touch-down 3 400 100\n"  // inside the area, outside the stick
      "frames 20\n");
  ASSERT_EQ(result.exitCode, 0) << result.message;
  EXPECT_FALSE(mgr->isPressed);
  EXPECT_FALSE(stick->isDwon);
  EXPECT_EQ(stickObject->transform().localPosition(), Vector3::Zero());
  EXPECT_VEC2_NEAR(HandlePos(), Vector2{});
  ASSERT_EQ(driver.RunText("touch-up 3\nframes 1\n").exitCode, 0);
  EXPECT_EQ(stickObject->transform().localPosition(), Vector3::Zero());
  EXPECT_EQ(stickObject->transform().localScale(), Vector3::One());
}

TEST_F(VirtualControlTest, FloatingStickIsDrawnSmallerAndShortTapsLeaveItHome) {
  Open(false);
  EXPECT_EQ(stickObject->transform().localScale(), (Vector3{0.8f, 0.8f, 0.8f}));
  const Vector2 press = kCenter + Vector2{150, -150};
  TouchDown(0, press);
  for (int i = 0; i < 6; ++i) {  // up to 6/64 s, short of 0.1 s
    Frames(1);
    EXPECT_EQ(stickObject->transform().localPosition(), mgr->homePos);
  }
  // The frame that takes this release is 6/64 s (about 0.094 s) after the press, the last one
  // short of 0.1 s.
  TouchUp(0, press);
  Frames(1);
  EXPECT_EQ(stickObject->transform().localPosition(), mgr->homePos);
  EXPECT_FALSE(mgr->isPressed);
  EXPECT_FALSE(stick->isDwon);
}

TEST_F(VirtualControlTest, FloatingStickJumpsUnderTheFingerThenSteersAndGoesHome) {
  Open(false);
  const Vector2 press = kCenter + Vector2{150, -150};
  TouchDown(0, press);
  Frames(7);  // 6/64 s after the press: not yet
  EXPECT_FALSE(mgr->isPlaced);
  Frames(1);  // 7/64 s
  ASSERT_TRUE(mgr->isPlaced);
  EXPECT_EQ(stickObject->transform().localPosition(), (Vector3{150, -150, 0}));
  EXPECT_TRUE(stick->isDwon);
  EXPECT_FLOAT_EQ(Alpha(stickObject), 0.9f);

  // 40 pixels on the screen are 50 of the stick's units at scale 0.8; the
  // handle follows 0.05 s after the stick was placed.
  TouchMove(0, press + Vector2{40, 0});
  // The 0.05 s count from the placing, not from the press: the finger has now been down for 10/64
  // s and the handle still rests.
  Frames(3);
  EXPECT_VEC2_NEAR(HandlePos(), Vector2{});
  Frames(1);
  EXPECT_VEC2_NEAR(HandlePos(), (Vector2{50, 0}));

  TouchUp(0, press + Vector2{40, 0});
  Frames(1);
  EXPECT_EQ(stickObject->transform().localPosition(), mgr->homePos);
  EXPECT_FALSE(mgr->isPressed);
  EXPECT_FALSE(mgr->isPlaced);
  EXPECT_FALSE(stick->isDwon);
  EXPECT_VEC2_NEAR(HandlePos(), Vector2{});
}

TEST_F(VirtualControlTest, SettingChangedDuringTheFightMovesTheAreaAtOnceButNotTheScale) {
  Open(true);
  // The scale was set when the area started and is not set again, while the area goes by the
  // setting's present value, so the stick jumps like a floating one at full size.
  Root::instance->IsFixRemote = false;
  const Vector2 press = kCenter + Vector2{-150, 150};
  TouchDown(0, press);
  Frames(8);
  EXPECT_TRUE(mgr->isPlaced);
  EXPECT_EQ(stickObject->transform().localPosition(), (Vector3{-150, 150, 0}));
  EXPECT_EQ(stickObject->transform().localScale(), Vector3::One());
  TouchUp(0, press);
  Frames(1);
  EXPECT_EQ(stickObject->transform().localPosition(), Vector3::Zero());
}

// The stick stands on the canvas without an area or a VirtualHandle child. The missing child is
// logged as an error in the first frame, yet a press is still taken.
TEST_F(VirtualControlTest, StickWithoutHandleLogsAndReadsZero) {
  eng::SceneObject* bare = scene.Create("VirtualControl", canvas);
  bare->Add<eng::UiRect>()->SetSize({200, 200});
  bare->Add<eng::UiImage>();
  bare->transform().SetPosition({600, 300, 0});
  eng::Ref<VirtualControl> lone = bare->Add<VirtualControl>();
  Frames(1);
  EXPECT_TRUE(eng::Log::Contains(eng::LogLevel::Error, "VirtualHandle"));
  TouchDown(0, {620, 300});
  Frames(6);
  EXPECT_TRUE(lone->isDwon);
  EXPECT_EQ(lone->VirtualHandlePos(), Vector2{});
  TouchUp(0, {620, 300});
  Frames(1);
  // Without a handle the release does nothing at all.
  EXPECT_TRUE(lone->isDwon);
  EXPECT_EQ(lone->VirtualHandlePos(), Vector2{});
}

TEST_F(VirtualControlTest, WithoutRootTheStickIsFixed) {
  Root::instance.reset();
  EXPECT_TRUE(StickIsFixed());
  // Open writes to Root::instance, which is empty here, so the area is built by hand.
  areaObject = eng::Templates::Copy("StickArea", canvas);
  ASSERT_NE(areaObject, nullptr);
  areaObject->transform().SetPosition({kCenter.x, kCenter.y, 0});
  eng::Ref<VirtualControlMgr> area = areaObject->Add<VirtualControlMgr>();
  Frames(1);
  EXPECT_EQ(areaObject->Find("VirtualControl")->transform().localScale(), Vector3::One());
  TouchDown(0, kCenter + Vector2{150, 150});
  // Ends 9/64 s after the press, past the 0.1 s at which a floating stick would have been placed.
  Frames(10);
  EXPECT_FALSE(area->isPlaced);
}

}  // namespace
}  // namespace aero::test
