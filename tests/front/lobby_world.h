#pragma once
// The client scene of FrontWorld with the battle's and the HUD's types, the
// real battle HUD template and the lobby's demo aircraft; the lobby opened
// straight away for a logged-in player whose connection goes to the scripted
// logic server. Frames are 1/64 s.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "battle/battle_types.h"
#include "battle/hud/control_panel.h"
#include "battle/hud/hud_types.h"
#include "battle/stick_types.h"
#include "engine/audio/audio_components.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/android_bridge.h"
#include "engine/render/material.h"
#include "engine/render/render_components.h"
#include "engine/render/sprites.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "front/lobby_demo.h"
#include "front_world.h"
#include "net/catalogue/battle_msgs.h"
#include "net/catalogue/lobby_msgs.h"
#include "shell/press_helper_types.h"

namespace aero::test {

class LobbyWorld : public FrontWorld {
 protected:
  static constexpr int kOwnId = 1001;

  void SetUp() override {
    FrontWorld::SetUp();
    eng::RegisterRenderComponents();
    eng::RegisterPhysicsComponents();
    eng::RegisterAudioComponents();
    RegisterPressHelperTypes();
    RegisterBattleTypes();
    RegisterStickAndCameraTypes();
    RegisterHudTypes();
    eng::Material::SetFolder((SourceDir() / "assets" / "materials").string());
    std::ifstream hud(SourceDir() / "assets" / "templates" / "ControlPanel.json");
    std::ostringstream text;
    text << hud.rdbuf();
    WriteTemplate("ControlPanel", text.str());
    std::filesystem::copy(SourceDir() / "assets" / "templates" / "Effect",
                          std::filesystem::path(eng::Paths::AssetFolder()) / "templates" / "Effect",
                          std::filesystem::copy_options::recursive);
    eng::Templates::ClearCache();
    // The lobby's sounds, so that the music source takes its clips.
    std::filesystem::copy(SourceDir() / "assets" / "Music",
                          std::filesystem::path(eng::Paths::AssetFolder()) / "Music",
                          std::filesystem::copy_options::recursive);
    // The game's sprites, so that its pictures look as the player sees them.
    eng::Sprites::SetFolder((SourceDir() / "assets" / "sprites").string());
  }

  void TearDown() override {
    // Tests of unanswered requests shorten it.
    NetCenter::client().replyTimeout = 15.0;
    for (const char* name : kLobbyMessages) NetCenter::client().dispatcher.RemoveHandler(name);
    eng::Material::SetFolder("");
    eng::Sprites::SetFolder("");
    FrontWorld::TearDown();
  }

  // The scene with the lobby open for pilot kOwnId, connected to `logic`.
  void OpenLobby(const std::string& playerName = "飞行员甲", int skinNum = 0) {
    // The lobby's opening requests, and the start screen's version check, which
    // may still be on its way when the lobby opens over it.
    for (const char* name : {"CSGetRoomInfo", "CSShowReadPoint", "CSVersionCheck"}) {
      logic.Ignore(name);
    }
    Start();
    eng::PhysicsWorld::Install(host().loop());
    BuildLobbyDemo(*made.root);
    BuildCameraRig(scene());
    NetCenter::client().Connect(logic.ClientHost(), logic.Port(), ServerKind::LogicServer);
    ASSERT_TRUE(logic.WaitForConnections(1));
    ASSERT_TRUE(RunUntil([] { return NetCenter::client().IsConnected(); }));
    PlayerData& player = PlayerData::Instance();
    player.SetUserId(kOwnId);
    player.SetPlayerName(playerName);
    player.SetSkinNum(skinNum);
    if (LoginPanel* login = screen()) login->Close();
    panels().OpenPanel<MainPanel>();
    host().RunFrames(1);
    ASSERT_NE(lobby(), nullptr);
  }

  MainPanel* lobby() { return MainPanel::instance.get(); }
  eng::SceneObject* LobbyNode(const std::string& path) {
    MainPanel* panel = lobby();
    eng::SceneObject* skin = panel ? panel->skin.get() : nullptr;
    return skin ? skin->Find(path) : nullptr;
  }
  bool Shown(const std::string& path) {
    eng::SceneObject* node = LobbyNode(path);
    return node && node->ownActive();
  }
  bool Usable(const std::string& path) {
    eng::SceneObject* node = LobbyNode(path);
    auto* button = node ? node->Get<eng::UiButton>() : nullptr;
    return button && button->interactable();
  }
  std::string LobbyText(const std::string& path) {
    eng::SceneObject* node = LobbyNode(path);
    auto* text = node ? node->Get<eng::UiText>() : nullptr;
    return text ? text->text() : "(no text)";
  }
  float RingFill() {
    eng::SceneObject* node = LobbyNode("WaitImg");
    auto* image = node ? node->Get<eng::UiImage>() : nullptr;
    return image ? image->fillFraction() : -1.0f;
  }
  void SetLobbyField(const std::string& path, const std::string& text) {
    eng::SceneObject* node = LobbyNode(path);
    auto* field = node ? node->Get<eng::UiInputField>() : nullptr;
    ASSERT_NE(field, nullptr) << path;
    field->SetText(text);
  }
  // A button press as the player makes it (through the UI events).
  void Press(const std::string& path) {
    eng::SceneObject* node = LobbyNode(path);
    ASSERT_NE(node, nullptr) << path;
    Click(node);
  }
  // Sends `message` from the logic server and runs frames until the client
  // has handled it: a marker sent after it must have come through.
  template <class T>
  void Arrive(const T& message) {
    ASSERT_TRUE(logic.Send(message));
    SendMarkAndWait();
  }
  void SendMarkAndWait() {
    int seen = 0;
    NetCenter::client().dispatcher.AddHandler(kMark, [&seen](NetMsg&) { ++seen; });
    NetMsg mark;
    mark.WriteString(kMark);
    ASSERT_TRUE(logic.Send(mark));
    EXPECT_TRUE(RunUntil([&seen] { return seen > 0; })) << "the client did not read on";
    NetCenter::client().dispatcher.RemoveHandler(kMark);
  }
  // The rows a lobby list shows under `content` (its template row and rows
  // on their way out left aside).
  std::vector<eng::SceneObject*> ShownRows(const std::string& content) {
    std::vector<eng::SceneObject*> rows;
    eng::SceneObject* list = LobbyNode(content);
    for (size_t i = 0; list && i < list->childCount(); ++i) {
      eng::SceneObject* row = list->child(i);
      if (row->ownActive() && !row->destroyRequested()) rows.push_back(row);
    }
    return rows;
  }
  // A text below a row, or "(no text)".
  static std::string RowText(eng::SceneObject* row, const char* path) {
    eng::SceneObject* node = row ? row->Find(path) : nullptr;
    auto* text = node ? node->Get<eng::UiText>() : nullptr;
    return text ? text->text() : "(no text)";
  }
  // The banner calls made to the Android side since the last look.
  static std::vector<std::string> BannerCalls() {
    std::vector<std::string> names;
    for (const eng::AndroidCall& call : eng::AndroidBridge::Calls()) {
      if (call.method.find("Banner") != std::string::npos) names.push_back(call.method);
    }
    eng::AndroidBridge::ClearCalls();
    return names;
  }
  // The member rows shown on the room page.
  std::vector<eng::SceneObject*> MemberRows() { return ShownRows("RoomInfo/List/Mask/Content"); }
  std::vector<eng::SceneObject*> Aircraft() { return scene().FindAllByTag("Player"); }

  static constexpr const char* kLobbyMessages[] = {
      "SCFightStart",      "SCStartMatchBack",  "SCCancelMatchBack",      "SCRoomInfo",
      "SCNoRoomInfo",      "SCLeaveRoomBack",   "SCGetSkinInfoBack",      "SCSaveSkinNumBack",
      "SCGetScienceBack",  "SCGetRankInfoBack", "SCIntegrityAccInfoBack", "SCGetMailInfoBack",
      "SCGetLineInfoBack", "SCChangeLineBack",  "SCSimulationLoginBack"};
  static constexpr const char* kMark = "TestMark";
};

}  // namespace aero::test
