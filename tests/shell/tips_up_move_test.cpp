#include "shell/tips_up_move.h"

#include <gtest/gtest.h>

#include "engine/assets/templates.h"
#include "engine/core/time.h"
#include "engine/platform/app.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "shell_world.h"

namespace aero::test {
namespace {

class TipsUpMoveTest : public ShellWorld {
 protected:
  void SetUp() override {
    ShellWorld::SetUp();
    TipsUpMove::Register();
    eng::App::SetScreenSize(1920, 1080);
    Build();
    eng::Time::SetFixedStep(1.0 / 64);  // one physics step a frame
    host().RunFrames(1);
  }

  // A tip from the game's template under "Canvas/Tips", 60 units high, shown.
  TipsUpMove* NewTip() {
    eng::SceneObject* tip = eng::Templates::Copy("TipPref", scene().Find("Canvas/Tips"));
    EXPECT_NE(tip, nullptr);
    if (!tip) return nullptr;
    eng::RectOf(*tip)->SetHeight(60);
    tip->Get<eng::UiImage>()->SetColor({0, 0, 0, 0.8f});
    tip->Find("Text")->Get<eng::UiText>()->SetColor({1, 1, 1, 1});
    tip->transform().SetLocalPosition({40, -50, 7});
    tip->SetOwnActive(true);
    return tip->Get<TipsUpMove>();
  }
};

TEST_F(TipsUpMoveTest, RestsAt300ForTwoSecondsThenRisesFadesAndGoes) {
  TipsUpMove* tip = NewTip();
  ASSERT_NE(tip, nullptr);
  const eng::Ref<TipsUpMove> alive = tip;
  eng::Transform& place = tip->transform();
  auto* image = tip->object().Get<eng::UiImage>();
  auto* text = tip->object().Find("Text")->Get<eng::UiText>();

  host().RunFrames(1);  // its start call
  const double started = eng::Time::Now();
  EXPECT_EQ(place.localPosition(), (eng::Vector3{0, 300, 0}));
  EXPECT_EQ(tip->topLimit, 570);
  EXPECT_EQ(tip->bgColor.a, 0.8f);

  // Resting: the delayed StartMove comes at the first frame 2 s after the start.
  ASSERT_TRUE(host().RunUntil([&] { return tip->isMoving; }, 3.0));
  EXPECT_EQ(eng::Time::Now() - started, 2.0);
  EXPECT_EQ(place.localPosition(), (eng::Vector3{0, 300, 0}));
  EXPECT_EQ(image->color().a, 0.8f);

  // First step: above half the limit (300 > 285), so alpha falls 0.6 a second.
  const float dt = 1.0f / 64;
  host().RunFrames(1);
  const float rate = 0.5f - 0.5f * dt;
  EXPECT_FLOAT_EQ(tip->rate, rate);
  EXPECT_FLOAT_EQ(place.localPosition().y, 300 + 570 * dt * rate);
  EXPECT_FLOAT_EQ(image->color().a, 0.8f - 0.6f * dt);
  EXPECT_FLOAT_EQ(text->color().a, 1 - 0.6f * dt);

  // It climbs until past 570 and is then destroyed; the rate settles near 0.3.
  float lastY = 0, lastAlpha = 1;
  ASSERT_TRUE(host().RunUntil(
      [&] {
        if (!alive) return true;
        lastY = place.localPosition().y;
        lastAlpha = image->color().a;
        return false;
      },
      10.0));
  EXPECT_GT(lastY, 570);
  EXPECT_LT(lastAlpha, 0) << "the fade is not clamped";
}

TEST_F(TipsUpMoveTest, ATipBelowHalfTheLimitFadesSlowlyAndTheRateStopsNear03) {
  TipsUpMove* tip = NewTip();
  ASSERT_NE(tip, nullptr);
  host().RunFrames(1);
  tip->topLimit = 1000;  // 300 < 500: the slow fade
  ASSERT_TRUE(host().RunUntil([&] { return tip->isMoving; }, 3.0));
  const float before = tip->bgColor.a;
  host().RunFrames(1);
  EXPECT_FLOAT_EQ(tip->bgColor.a, before - 0.2f / 64);
  host().RunFrames(64);
  EXPECT_LE(tip->rate, 0.3f);
  EXPECT_GT(tip->rate, 0.3f - 0.5f / 64) << "the last decrease may pass 0.3 by one step";
}

}  // namespace
}  // namespace aero::test
