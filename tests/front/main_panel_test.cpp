// The lobby's life cycle and player information against the scripted logic
// server: what showing clears and sends, what closing removes, the texts of
// the information block and the demo aircraft's paint.
#include "front/main_panel.h"

#include <gtest/gtest.h>

#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "front/set_panel.h"
#include "lobby_world.h"
#include "services/game_mrg.h"

namespace aero::test {
namespace {

using MainPanelTest = LobbyWorld;

TEST_F(MainPanelTest, ShowingClearsTheLastFightAndAsksForTheRoom) {
  Start();
  BuildLobbyDemo(*made.root);
  NetCenter::client().Connect(logic.ClientHost(), logic.Port(), ServerKind::LogicServer);
  ASSERT_TRUE(RunUntil([] { return NetCenter::client().IsConnected(); }));
  // Left from a fight: two aircraft, a tagged demo object, the battle view.
  for (const char* name : {"1001", "-3"}) scene().Create(name)->SetTag("Player");
  scene().Create("Banner")->SetTag("Demo");
  made.root->MainCamera->SetOwnActive(false);
  made.root->Environment->SetOwnActive(true);
  PlayerData::Instance().SetRoomMaster(1);
  if (LoginPanel* login = screen()) login->Close();
  panels().OpenPanel<MainPanel>();
  host().RunFrames(2);

  EXPECT_TRUE(Aircraft().empty());
  EXPECT_TRUE(scene().FindAllByTag("Demo").empty());
  EXPECT_TRUE(made.root->MainCamera->ownActive());
  EXPECT_FALSE(made.root->Environment->ownActive());
  EXPECT_TRUE(made.root->MainPanelDemo->ownActive());
  EXPECT_EQ(PlayerData::Instance().GetRoomMaster(), 0) << "room master is a role of one fight";
  ASSERT_NE(lobby(), nullptr);
  EXPECT_NE(lobby()->demoBody.get(), nullptr);
  EXPECT_FALSE(Shown("CancelBtn"));
  EXPECT_FALSE(Shown("WaitImg"));
  // The room first, then the read point, nothing before them.
  EXPECT_TRUE(Next(logic, "CSGetRoomInfo"));
  EXPECT_TRUE(Next(logic, "CSShowReadPoint"));
  MsgDispatcher& dispatcher = NetCenter::client().dispatcher;
  for (const char* name : kLobbyMessages) EXPECT_TRUE(dispatcher.HasHandler(name)) << name;
}

TEST_F(MainPanelTest, ClosingRemovesTheHandlersAndPutsTheDemoBack) {
  OpenLobby();
  eng::Ref<eng::RigidBody> body = lobby()->demoBody;
  ASSERT_NE(body.get(), nullptr);
  body->SetVelocity({0, 0, 10});
  body->object().transform().SetLocalPosition({5, 5, 5});
  lobby()->Close();
  host().RunFrames(1);
  EXPECT_EQ(MainPanel::instance.get(), nullptr) << "a closed lobby reads as absent";
  for (const char* name : kLobbyMessages) {
    EXPECT_FALSE(NetCenter::client().dispatcher.HasHandler(name)) << name;
  }
  EXPECT_EQ(body->velocity().LengthSquared(), 0);
  const eng::Vector3 rest = body->object().transform().localPosition();
  EXPECT_FLOAT_EQ(rest.y, -0.53f);
  EXPECT_FLOAT_EQ(rest.z, 1.46f);
  // The lobby's replies now find no handler and are dropped.
  Arrive(proto::SCStartMatchBack{0});
}

TEST_F(MainPanelTest, PlayerInformationFromTheProfile) {
  PlayerData& player = PlayerData::Instance();
  player.SetRankName("少尉");
  player.SetUnionName("蓝天");
  player.SetFlyMinutes(630);
  player.SetGold(int64_t{1} << 31);
  player.SetLineNum(3);
  OpenLobby("游客10001", 4);
  EXPECT_EQ(LobbyText("PlayerInfo/PlayerNameText"), "飞行员 : 游客10001");
  EXPECT_EQ(LobbyText("PlayerInfo/RankNameText"), "军衔等级 : 少尉");
  EXPECT_EQ(LobbyText("PlayerInfo/UnionNameText"), "所在联盟 : 蓝天");
  EXPECT_EQ(LobbyText("PlayerInfo/FlyTimeText"), "飞行时长 : 10.5h");
  EXPECT_EQ(LobbyText("OtherInfo/GoldText"), "黄金 :   2,147,483,648");
  EXPECT_EQ(LobbyText("OtherInfo/LineText"), "线路 :   3线");
  EXPECT_EQ(LobbyText("OtherInfo/ColorText"), "涂料 :    红色");
  EXPECT_TRUE(Shown("PlayerInfo/AccInfoBtn")) << "a guest sees the real-name button";
  EXPECT_EQ(lobby()->selectSkinNum, 4);
  // Both demo aircraft wear paint 4.
  const eng::Color red = eng::Material::Load("color/Mat_4")->color;
  for (eng::SceneObject* demo : {made.root->MainPanelDemo.get(), made.root->ScienceDemo.get()}) {
    eng::SceneObject* model = demo->Find(MainPanel::kDemoModelPath);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->Get<eng::MeshRenderer>()->material().color, red);
  }

  // The profile changes while the lobby is open: the hook refreshes it.
  player.SetFlyMinutes(599);
  player.SetPlayerName("王牌");
  ScreenHooks::Call(ScreenHooks::lobby.ShowPanelInfo);
  EXPECT_EQ(LobbyText("PlayerInfo/FlyTimeText"), "飞行时长 : 599min");
  EXPECT_FALSE(Shown("PlayerInfo/AccInfoBtn"));
}

// A paint number outside the seven paints has no material: the template's
// text and the demo's material stay, and the guest button still follows the
// name.
TEST_F(MainPanelTest, AnUnknownPaintNumberChangesNeitherTextNorMaterial) {
  OpenLobby("游客7", 9);
  EXPECT_EQ(LobbyText("OtherInfo/ColorText"), "涂料 :    白色");
  eng::SceneObject* model = made.root->MainPanelDemo->Find(MainPanel::kDemoModelPath);
  ASSERT_NE(model, nullptr);
  EXPECT_NE(model->Get<eng::MeshRenderer>()->material().color,
            eng::Material::Load("color/Mat_6")->color);
  EXPECT_TRUE(Shown("PlayerInfo/AccInfoBtn"));
}

TEST_F(MainPanelTest, SideButtonsLockTogetherAndTheUnionButtonHasNoAction) {
  OpenLobby();
  const char* side[] = {"PlayerInfo/AccInfoBtn",   "PlayerInfo/RankInfoBtn",
                        "PlayerInfo/UnionInfoBtn", "OtherInfo/ColorInfoBtn",
                        "OtherInfo/ScienceBtn",    "PlayerInfo/MailBtn",
                        "PlayerInfo/SetBtn",       "OtherInfo/ChangeLineBtn"};
  lobby()->SetOtherBtn(false);
  for (const char* path : side) EXPECT_FALSE(Usable(path)) << path;
  lobby()->SetOtherBtn(true);
  for (const char* path : side) EXPECT_TRUE(Usable(path)) << path;
  EXPECT_EQ(LobbyNode("PlayerInfo/UnionInfoBtn")->Get<eng::UiButton>()->clickListenerCount(), 0u);
}

// The pages of the side buttons open over the lobby and give it back; the new
// mail mark follows the manager's flag.
TEST_F(MainPanelTest, SidePagesOpenAndCloseWithoutTheirContent) {
  OpenLobby();
  GameMrg::instance->HasNewMail = true;
  ScreenHooks::Call(ScreenHooks::lobby.SetNewMailTip);
  EXPECT_TRUE(Shown("PlayerInfo/MailBtn/TipImg"));
  const struct {
    const char* open;
    const char* page;
    const char* close;
  } pages[] = {{"PlayerInfo/MailBtn", "MailInfo", "MailInfo/CloseBtn"},
               {"OtherInfo/ColorInfoBtn", "SkinInfo", "SkinInfo/BackBtn"},
               {"OtherInfo/ScienceBtn", "ScienceInfo", "ScienceInfo/CloseBtn"},
               {"PlayerInfo/RankInfoBtn", "RankInfo", "RankInfo/CloseBtn"},
               {"OtherInfo/ChangeLineBtn", "LineInfo", "LineInfo/CloseBtn"}};
  for (const auto& p : pages) {
    Press(p.open);
    EXPECT_TRUE(Shown(p.page)) << p.page;
    EXPECT_FALSE(Shown("MatchBtn1")) << p.page;
    Press(p.close);
    EXPECT_FALSE(Shown(p.page)) << p.page;
    EXPECT_TRUE(Shown("MatchBtn1")) << p.page;
    EXPECT_TRUE(Usable("PlayerInfo/SetBtn")) << p.page;
  }
  EXPECT_FALSE(Shown("PlayerInfo/MailBtn/TipImg"));
  EXPECT_FALSE(GameMrg::instance->HasNewMail);
  // The settings panel hides the match buttons while it is open.
  Press("PlayerInfo/SetBtn");
  ASSERT_NE(SetPanel::instance.get(), nullptr);
  EXPECT_FALSE(Shown("MatchBtn1"));
}

}  // namespace
}  // namespace aero::test
