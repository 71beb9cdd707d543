// The paint and science pages against the stand-in game server, in-process:
// a guest reaches the lobby, unlocks, previews and saves a paint, starts a
// research, speeds it up and closes both pages.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "engine/render/mesh_renderer.h"
#include "engine/render/render_components.h"
#include "front/lobby_demo.h"
#include "front_world.h"
#include "in_process_devserver.h"

namespace aero::test {
namespace {

class DevServerPaintsScienceTest : public FrontWorld {
 protected:
  void SetUp() override {
    FrontWorld::SetUp();
    eng::RegisterRenderComponents();
    eng::Material::SetFolder((SourceDir() / "assets" / "materials").string());
    ASSERT_TRUE(server_.Start({}));
    PointBalanceAt("127.0.0.1", server_.BalancePort());
  }
  void TearDown() override {
    FrontWorld::TearDown();
    eng::Material::SetFolder("");
    server_.Stop();
  }
  std::string LobbyText(const std::string& path) {
    MainPanel* lobby = MainPanel::instance.get();
    eng::SceneObject* node = lobby && lobby->skin ? lobby->skin->Find(path) : nullptr;
    auto* text = node ? node->Get<eng::UiText>() : nullptr;
    return text ? text->text() : "(no text)";
  }

 private:
  InProcessDevServer server_;
};

TEST_F(DevServerPaintsScienceTest, PaintsAndResearchRoundTrip) {
  Start();
  BuildLobbyDemo(*made.root);
  const eng::ScriptResult login = driver().RunText(kGuestToLobbyScript);
  ASSERT_EQ(login.exitCode, 0) << login.message;

  // Paints: only white at first; unlock blue, preview and save it.
  const eng::ScriptResult paints = driver().RunText(std::string(R"(
    click MainPanel/OtherInfo/ColorInfoBtn
    expect-active MainPanel/SkinInfo true
    expect-active MainPanel/MatchBtn1 false
  )") + kSaveBluePaintSteps + R"(
    expect-interactable MainPanel/SkinInfo/SaveBtn true
  )");
  ASSERT_EQ(paints.exitCode, 0) << paints.message;
  EXPECT_EQ(LobbyText("SkinInfo/SkinBtn1/Text"), "黑色涂料\n(未解锁)");
  EXPECT_EQ(LobbyText("SkinInfo/SkinBtn2/Text"), "蓝色涂料\n(已解锁)");
  EXPECT_EQ(PlayerData::Instance().GetSkinNum(), 2);
  eng::SceneObject* model = made.root->MainPanelDemo->Find(MainPanel::kDemoModelPath);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->Get<eng::MeshRenderer>()->material().color,
            eng::Material::Load("color/Mat_2")->color);

  // Research: start item 2 (level 1: 60 s), then speed it up by 60 s, which
  // finishes it: the next list shows level 2 and the idle button.
  const eng::ScriptResult science = driver().RunText(R"(
    click MainPanel/SkinInfo/BackBtn
    expect-active MainPanel/SkinInfo false
    expect-active MainPanel/MatchBtn1 true
    click MainPanel/OtherInfo/ScienceBtn
    expect-active MainPanel/ScienceInfo true
    wait-text MainPanel/ScienceInfo/Property/List/Mask/Content/ScienceObj_2/PropertyText "射速 : 1.50" 5
    click MainPanel/ScienceInfo/Property/List/Mask/Content/ScienceObj_2/StudyBtn
    wait-text MainPanel/ScienceInfo/Property/List/Mask/Content/ScienceObj_2/StudyBtn/Text "加速" 5
    wait 0.5
    click MainPanel/ScienceInfo/Property/List/Mask/Content/ScienceObj_2/StudyBtn
    wait-text MainPanel/ScienceInfo/Property/List/Mask/Content/ScienceObj_2/ScienceText "科技等级 : Lv.2" 5
    expect-text MainPanel/ScienceInfo/Property/List/Mask/Content/ScienceObj_2/StudyBtn/Text "研究"
    click MainPanel/ScienceInfo/CloseBtn
    expect-active MainPanel/ScienceInfo false
    expect-active MainPanel/MatchBtn1 true
  )");
  ASSERT_EQ(science.exitCode, 0) << science.message;
}

}  // namespace
}  // namespace aero::test
