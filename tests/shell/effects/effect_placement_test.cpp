// Where a player meets the effects in the client as built: the start
// screen's join button pulses, and the lobby's display flyer waits until the
// lobby first shows, then crosses its view and is gone 15 s later.
#include <filesystem>

#include "engine/render/material.h"
#include "front/main_panel.h"
#include "shell/effects/demo_animation.h"
#include "shell/effects/head_draw.h"
#include "shell/panel_mgr.h"
#include "shell/root.h"
#include "tests/front/front_world.h"

namespace aero::test {
namespace {

class EffectPlacementTest : public FrontWorld {
 protected:
  void SetUp() override {
    FrontWorld::SetUp();
    eng::Material::SetFolder((SourceDir() / "assets" / "materials").string());
  }
  void TearDown() override {
    eng::Material::SetFolder("");
    FrontWorld::TearDown();
  }
};

TEST_F(EffectPlacementTest, JoinButtonCarriesThePulsingHighlight) {
  Start();
  eng::SceneObject* button = Skin()->Find("JoinGameBtn");
  ASSERT_NE(button, nullptr);
  eng::SceneObject* highlight = button->Find("Highlight");
  ASSERT_NE(highlight, nullptr);
  HeadDraw* head = highlight->Get<HeadDraw>();
  ASSERT_NE(head, nullptr);
  EXPECT_FALSE(head->catchesPointer()) << "taps go to the button";
  EXPECT_EQ(head->material(), nullptr) << "hidden with the button";

  button->SetOwnActive(true);  // as the start screen shows it once logged in
  host().RunFrames(2);
  ASSERT_NE(head->material(), nullptr);
  const float alpha = head->material()->GetColor(HeadDraw::kColorProperty).a;
  EXPECT_GT(alpha, 0.25f);
  EXPECT_LT(alpha, 81.0f / 255);
  EXPECT_FALSE(Logged("UIMateria/HeadDraw")) << "the game's material resource is found";
}

TEST_F(EffectPlacementTest, LobbyDemoFlyerStartsWhenTheLobbyShowsAndLeavesAfter15Seconds) {
  Start();
  host().SetPaced(false);
  Root* root = made.root.get();
  ASSERT_NE(root, nullptr);
  eng::SceneObject* found = root->MainPanelDemo->Find("DemoFlyer(Clone)");
  ASSERT_NE(found, nullptr);
  eng::Ref<eng::SceneObject> flyer = found;
  DemoAnimation* demo = found->Get<DemoAnimation>();
  ASSERT_NE(demo, nullptr);
  host().RunFrames(64);
  EXPECT_FALSE(demo->started()) << "waits behind the start screen";

  PanelMgr::instance->OpenPanel<MainPanel>();
  ASSERT_TRUE(host().RunUntil([demo] { return demo->started(); }, 1.0));
  const double startedAt = eng::Time::Now();
  ASSERT_TRUE(demo->body);
  EXPECT_GT(demo->body->velocity().Length(), 10.0f);
  ASSERT_TRUE(host().RunUntil([&flyer] { return !flyer; }, 16.0));
  EXPECT_GE(eng::Time::Now() - startedAt, 15.0);
}

}  // namespace
}  // namespace aero::test
