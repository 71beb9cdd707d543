#pragma once
// The client scene as the app builds it (shell scene, app-wide services, the
// real start screen and lobby) on a paced headless host, with a scripted
// load-balance server that names a scripted logic server, both on 127.0.0.1.
// The logic server answers the version check with `versionReply`. Widgets are
// driven through the script driver's C++ API, as a player would drive them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/host/driver/script_driver.h"
#include "engine/platform/credentials.h"
#include "engine/platform/prefs.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_input_field.h"
#include "engine/ui/ui_text.h"
#include "engine/ui/ui_toggle.h"
#include "front/front_panels.h"
#include "front/login_panel.h"
#include "front/main_panel.h"
#include "front/saved_account.h"
#include "net/catalogue/account_msgs.h"
#include "net/net_center.h"
#include "net/player_data.h"
#include "net/server_config.h"
#include "services/client_services.h"
#include "services/screen_hooks.h"
#include "shell/global_data.h"
#include "shell/tip_panel.h"
#include "tests/shell/shell_net.h"
#include "tests/shell/shell_world.h"
#include "tests/support/test_server.h"

namespace aero::test {

class FrontWorld : public ShellWorld {
 protected:
  void SetUp() override {
    ShellWorld::SetUp();
    ResetShared();
    eng::CredentialStore::Reload();
    RegisterFrontPanels();
    savedConfig_ = ServerConfig::Instance();
    ASSERT_TRUE(balance.Listening() && logic.Listening());
    balance.RedirectTo(logic);
    logic.Ignore("HeatBeat");
    AnswerVersionCheck({"", 0, ""});
    PointBalanceAt(balance.ClientHost(), balance.Port());
  }

  void TearDown() override {
    driver_.reset();
    NetClient& client = NetCenter::client();
    client.Close();
    client.SetEvents(nullptr);
    ShellWorld::TearDown();
    for (const char* name :
         {"SCVersionCheckBack", "SCLoginBack", "SCRegisterBack", "SCErrorTip", "SCBehaviorAffirm",
          "SCPlayerDateChange", "SCNewMail", "SCSystemBroad", "SCServerInfo"}) {
      client.dispatcher.RemoveHandler(name);
    }
    // A connect outcome or disconnect notice still pending goes to the
    // default events, which do nothing.
    client.Poll();
    while (client.dispatcher.QueuedCount() > 0) client.dispatcher.DispatchPending();
    ServerConfig::Instance() = savedConfig_;
    ResetShared();
    eng::CredentialStore::Reload();
  }

  // Builds the client scene and runs its first frame: the scene root opens
  // the start screen. `isTest` is the root's test switch.
  void Start(bool isTest = false) {
    driver_.reset();
    ClientSettings settings;
    // Nothing answers here: the address list stays empty.
    settings.addressListUrl = "https://127.0.0.1:1/LarkAddress/AddressText.txt";
    settings.isTest = isTest;
    Build(settings, /*paced=*/true);
    services = InstallServices(scene(), made);
    host().RunFrames(1);
    driver_ = std::make_unique<eng::ScriptDriver>(host(), dump_);
    driver_->SetPanelResolver(OpenPanelSkin);
    ASSERT_NE(screen(), nullptr) << "the scene root opened the start screen";
  }

  void AnswerVersionCheck(proto::SCVersionCheckBack reply) {
    logic.OnMessage(
        std::string(proto::CSVersionCheck::kName),
        [reply](TestServer& server, int connection, NetMsg&) { server.Send(reply, connection); });
  }
  void PointBalanceAt(const std::string& host, int port) {
    ServerConfig::Instance().host = host;
    ServerConfig::Instance().port = port;
  }

  // Taps the online entry and waits for the version reply to take effect.
  void GoOnline() {
    ASSERT_TRUE(driver().Click("LoginPanel/OnlineBtn"));
    ASSERT_TRUE(Next(logic, proto::CSVersionCheck::kName)) << "no version check";
    ASSERT_TRUE(host().RunUntil(
        [this] {
          return screen() && screen()->topRightTran && screen()->topRightTran->ownActive();
        },
        5.0))
        << "the version reply did not arrive";
  }

  // The next message `server` receives, which must be called `name`; frames
  // run meanwhile, so that the client gets on with what leads to it.
  std::unique_ptr<NetMsg> Next(TestServer& server, std::string_view name) {
    RunUntil([&server] { return server.QueuedCount() > 0; });
    return server.ExpectMessage(name, std::chrono::milliseconds(100));
  }
  template <proto::MessageLayout T>
  std::optional<T> Next(TestServer& server) {
    std::unique_ptr<NetMsg> msg = Next(server, T::kName);
    if (!msg) return std::nullopt;
    return proto::Read<T>(*msg);
  }

  // Runs frames until `done` holds; false after `seconds` of engine time.
  bool RunUntil(const std::function<bool()>& done, double seconds = 5.0) {
    return host().RunUntil(done, seconds);
  }

  eng::ScriptDriver& driver() { return *driver_; }
  LoginPanel* screen() { return LoginPanel::instance.get(); }
  eng::SceneObject* Skin() { return screen() ? screen()->skin.get() : nullptr; }
  eng::SceneObject* Node(const std::string& path) {
    eng::SceneObject* skin = Skin();
    return skin ? skin->Find(path) : nullptr;
  }
  bool Active(const std::string& path) {
    eng::SceneObject* node = Node(path);
    return node && node->ownActive();
  }
  bool Interactable(const std::string& path) {
    eng::SceneObject* node = Node(path);
    eng::UiSelectable* widget = node ? node->Get<eng::UiSelectable>() : nullptr;
    return widget && widget->interactable();
  }
  std::string FieldText(const std::string& path) {
    eng::SceneObject* node = Node(path);
    eng::UiInputField* field = node ? node->Get<eng::UiInputField>() : nullptr;
    return field ? field->text() : "(no field)";
  }
  std::string Text(const std::string& path) {
    eng::SceneObject* node = Node(path);
    eng::UiText* text = node ? node->Get<eng::UiText>() : nullptr;
    return text ? text->text() : "(no text)";
  }
  void SetFieldText(const std::string& path, const std::string& text) {
    eng::SceneObject* node = Node(path);
    eng::UiInputField* field = node ? node->Get<eng::UiInputField>() : nullptr;
    ASSERT_NE(field, nullptr) << path;
    field->SetText(text);
  }

  // Texts of the floating tips on screen, oldest first.
  std::vector<std::string> ShownTips() {
    std::vector<std::string> shown;
    eng::SceneObject* parent = scene().Find("Canvas/Tips");
    for (size_t i = 0; parent && i < parent->childCount(); ++i) {
      eng::SceneObject* tip = parent->child(i);
      if (tip->name() != "TipPref(Clone)" || !tip->ownActive() || tip->destroyRequested()) continue;
      eng::SceneObject* text = tip->Find("Text");
      shown.push_back(text ? text->Get<eng::UiText>()->text() : "");
    }
    return shown;
  }
  bool TipShown(const std::string& text) {
    for (const std::string& tip : ShownTips()) {
      if (tip == text) return true;
    }
    return false;
  }

  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
  }
  // True when some log line so far contains `text`.
  static bool Logged(const std::string& text) { return eng::Log::Contains(text); }

  TestServer balance;
  TestServer logic;
  ClientServices services;

 private:
  static void ResetShared() {
    ScreenHooks::Reset();
    GlobalData::noticeList.clear();
    GlobalData::isNoticeShowing = false;
    PlayerData::Instance().ResetForTest();
  }

  ServerConfig savedConfig_;
  std::ostringstream dump_;
  std::unique_ptr<eng::ScriptDriver> driver_;
};

}  // namespace aero::test
