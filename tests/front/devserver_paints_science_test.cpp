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
#include "tools/devserver/dev_server.h"

namespace aero::test {
namespace {

class DevServerPaintsScienceTest : public FrontWorld {
 protected:
  void SetUp() override {
    FrontWorld::SetUp();
    eng::RegisterRenderComponents();
    eng::Material::SetFolder((SourceDir() / "assets" / "materials").string());
    ASSERT_FALSE(serverData_.path().empty());
    devserver::DevOptions options;
    options.balancePort = 0;
    options.logicPort = 0;
    options.accountsFile = serverData_.path() / "accounts.tsv";
    server_ = std::make_unique<devserver::DevServer>(
        options, devserver::DevOutput{[](std::string_view) {}, [](std::string_view) {}});
    std::string error;
    ASSERT_TRUE(server_->Open(error)) << error;
    thread_ = std::thread([this] { server_->Run(); });
    PointBalanceAt("127.0.0.1", server_->BalancePort());
  }
  void TearDown() override {
    FrontWorld::TearDown();
    eng::Material::SetFolder("");
    if (server_) server_->Stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
  }
  std::string LobbyText(const std::string& path) {
    MainPanel* lobby = MainPanel::instance.get();
    eng::SceneObject* node = lobby && lobby->skin ? lobby->skin->Find(path) : nullptr;
    auto* text = node ? node->Get<eng::UiText>() : nullptr;
    return text ? text->text() : "(no text)";
  }

 private:
  eng::test::TempFolder serverData_;
  std::unique_ptr<devserver::DevServer> server_;
  std::thread thread_;
};

TEST_F(DevServerPaintsScienceTest, PaintsAndResearchRoundTrip) {
  Start();
  BuildLobbyDemo(*made.root);
  const eng::ScriptResult login = driver().RunText(R"(
    click LoginPanel/OnlineBtn
    wait-active LoginPanel/OnlineOptionList 5
    click LoginPanel/OnlineOptionList/KeyRegisterBtn
    wait-open TipPanel 5
    click TipPanel/AffirmBtn
    click LoginPanel/OnlineOptionList/LoginBtn
    click LoginPanel/LoginPage/LoginGameBtn
    wait-active LoginPanel/JoinGameBtn 5
    click LoginPanel/JoinGameBtn
    wait-open MainPanel 5
  )");
  ASSERT_EQ(login.exitCode, 0) << login.message;

  // Paints: only white at first; unlock blue, preview and save it.
  const eng::ScriptResult paints = driver().RunText(R"(
    click MainPanel/OtherInfo/ColorInfoBtn
    expect-active MainPanel/SkinInfo true
    expect-active MainPanel/MatchBtn1 false
    frames 30
    click MainPanel/SkinInfo/SkinBtn2
    frames 30
    click MainPanel/SkinInfo/ScanSkinBtn2
    click MainPanel/SkinInfo/SaveBtn
    wait-text MainPanel/OtherInfo/ColorText "涂料 :    蓝色" 5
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
