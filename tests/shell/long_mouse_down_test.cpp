#include "shell/long_mouse_down.h"

#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/assets/templates.h"
#include "engine/core/log.h"
#include "shell/press_helper_types.h"
#include "tests/engine/ui/ui_fixture.h"

namespace aero::test {
namespace {

using eng::Vector2;

// A boost-like button at (400, 300) with a LongMouseDown that records when
// its calls run.
class LongMouseDownTest : public eng::test::UiFixture {
 protected:
  LongMouseDownTest() {
    eng::SceneObject* o = Element("AddSpeedBtn", kAt, {120, 120});
    o->Add<eng::UiImage>();
    hold = o->Add<LongMouseDown>();
    hold->SetBeginLongDownCall([this] { begins.push_back(eng::Time::Now()); });
    hold->SetEndLongDownCall([this] { ++ends; });
    host.RunFrames(1);
  }

  // Presses for `frames` frames of 1/64 s, then releases at `releaseAt`.
  void Press(int frames, Vector2 releaseAt = kAt) {
    MouseDown(kAt);
    host.RunFrames(1);
    pressedAt = eng::Time::Now();
    host.RunFrames(frames - 1);
    MouseUp(releaseAt);
    host.RunFrames(1);
  }

  static constexpr Vector2 kAt{400, 300};
  eng::Ref<LongMouseDown> hold;
  std::vector<double> begins;
  int ends = 0;
  double pressedAt = 0;
};

TEST_F(LongMouseDownTest, ShortTapRunsOnlyTheEndCall) {
  Press(3);  // released 3/64 s (about 0.05 s) after the press
  EXPECT_TRUE(begins.empty());
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(hold->isDown);
  EXPECT_FALSE(hold->isFirstLong);
}

TEST_F(LongMouseDownTest, HoldRunsTheBeginCallOnceAtTheFirstFrameAfterTheCheckTime) {
  Press(19);  // about 0.3 s
  ASSERT_EQ(begins.size(), 1u);
  // 6/64 s is short of 0.1 s; 7/64 s is the first frame at or after it.
  EXPECT_DOUBLE_EQ(begins[0] - pressedAt, 7.0 / 64);
  EXPECT_EQ(ends, 1);
  // A second hold begins again.
  Press(10);
  EXPECT_EQ(begins.size(), 2u);
  EXPECT_EQ(ends, 2);
}

// At 30 frames a second three frames make the 0.1 s of the check time: the
// hold begins on the third, however far engine time has run.
TEST_F(LongMouseDownTest, AtThirtyFramesASecondTheHoldBeginsOnTheThirdFrame) {
  host.SetFrameTime(1.0 / 30);
  for (int press = 0; press < 12; ++press) {
    host.RunFrames(97);  // engine time climbs; its sums round
    begins.clear();
    Press(6);
    ASSERT_EQ(begins.size(), 1u) << "press " << press;
    EXPECT_NEAR(begins[0] - pressedAt, 0.1, 1e-9) << "press " << press;
  }
}

TEST_F(LongMouseDownTest, ReleaseOutsideTheElementStillEndsTheHold) {
  Press(12, {50, 50});
  EXPECT_EQ(begins.size(), 1u);
  EXPECT_EQ(ends, 1);
  host.RunFrames(20);
  EXPECT_EQ(begins.size(), 1u);
}

TEST_F(LongMouseDownTest, SettersReplaceAndUnsetCallsAreSkipped) {
  int replaced = 0;
  hold->SetEndLongDownCall([&replaced] { ++replaced; });
  Press(2);
  EXPECT_EQ(ends, 0);
  EXPECT_EQ(replaced, 1);
  hold->SetBeginLongDownCall(nullptr);
  hold->SetEndLongDownCall(nullptr);
  Press(12);
  EXPECT_TRUE(begins.empty());
}

TEST_F(LongMouseDownTest, ThrowingBeginCallIsLoggedAndNotRepeated) {
  int calls = 0;
  hold->SetBeginLongDownCall([&calls] {
    ++calls;
    throw std::runtime_error("boost failed");
  });
  eng::Log::Clear();
  Press(20);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(eng::Log::Contains(eng::LogLevel::Error, "boost failed"));
  EXPECT_EQ(ends, 1);
}

TEST(PosIsInSizeTest, BoundsAreIncluded) {
  struct Case {
    Vector2 p;
    Vector2 s;
    bool in;
  };
  const Case cases[] = {
      {{50, -20}, {100, 40}, true},    {{50.1f, 0}, {100, 40}, false}, {{-50, 20}, {100, 40}, true},
      {{0, -20.1f}, {100, 40}, false}, {{0, 0}, {0, 0}, true},         {{0, 0}, {100, 40}, true},
      {{-50.1f, 0}, {100, 40}, false}, {{10, 10}, {-100, 40}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LongMouseDown::PosIsInSize(c.p, c.s), c.in)
        << "p (" << c.p.x << ", " << c.p.y << ") s (" << c.s.x << ", " << c.s.y << ")";
  }
}

}  // namespace
}  // namespace aero::test

namespace aero::test {
namespace {

TEST(LongMouseDownTemplateTest, TheSceneSetsTheCheckTime) {
  RegisterPressHelperTypes();
  const eng::Json description = eng::Json::parse(R"({
    "name": "AddSpeedBtn",
    "components": [{"type": "LongMouseDown", "MinLongDownCheckTime": 0.25}]
  })");
  std::unique_ptr<eng::SceneObject> tree = eng::Templates::Build(description, "test");
  ASSERT_NE(tree, nullptr);
  ASSERT_NE(tree->Get<LongMouseDown>(), nullptr);
  EXPECT_FLOAT_EQ(tree->Get<LongMouseDown>()->MinLongDownCheckTime, 0.25f);
}

}  // namespace
}  // namespace aero::test
