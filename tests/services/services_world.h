#pragma once
// The client scene with the app-wide services installed, as the app builds
// it, on a headless host. The start screen's and the lobby's hooks record
// their calls. Every process-wide value the services touch (the connection's
// events and handlers, the notice queue, the profile, the random source) is
// put back afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/random.h"
#include "engine/ui/ui_text.h"
#include "net/net_center.h"
#include "net/player_data.h"
#include "services/client_services.h"
#include "services/game_mrg.h"
#include "services/screen_hooks.h"
#include "shell/global_data.h"
#include "shell/tip_panel.h"
#include "tests/shell/shell_world.h"
#include "tests/support/test_server.h"

namespace aero::test {

class ServicesWorld : public ShellWorld {
 protected:
  void SetUp() override {
    ShellWorld::SetUp();
    ResetShared();
    ScreenHooks::startScreen.NetConnectFailure = [this] { hooks.push_back("NetConnectFailure"); };
    ScreenHooks::startScreen.NetConnectSucceed = [this] { hooks.push_back("NetConnectSucceed"); };
    ScreenHooks::lobby.ChangeLineFail = [this] { hooks.push_back("ChangeLineFail"); };
    ScreenHooks::lobby.ChangeLineSuccess = [this] { hooks.push_back("ChangeLineSuccess"); };
    ScreenHooks::lobby.ShowPanelInfo = [this] { hooks.push_back("ShowPanelInfo"); };
    ScreenHooks::lobby.SetNewMailTip = [this] { hooks.push_back("SetNewMailTip"); };
  }
  void TearDown() override {
    NetClient& client = NetCenter::client();
    client.Close();
    client.SetEvents(nullptr);
    ShellWorld::TearDown();
    // Messages the scene left queued go to no handler.
    for (const char* name : {"SCErrorTip", "SCBehaviorAffirm", "SCPlayerDateChange", "SCNewMail",
                             "SCSystemBroad", "SCServerInfo"}) {
      client.dispatcher.RemoveHandler(name);
    }
    // A connect outcome or disconnect notice still pending goes to the
    // default events, which do nothing.
    client.Poll();
    while (client.dispatcher.QueuedCount() > 0) client.dispatcher.DispatchPending();
    ResetShared();
  }

  // The scene with the services; `frames` frames run (the first runs the
  // start calls).
  void BuildWithServices(bool paced = false, int frames = 1) {
    Build({}, paced);
    services = InstallServices(scene(), made);
    host().RunFrames(frames);
  }

  // Connects the client as to a logic server on paced frames, so the
  // connection has real time to come up, then goes on unpaced. Both ends:
  // the server can send only once it has accepted.
  bool ConnectThenUnpace(TestServer& server) {
    this->host().SetPaced(true);
    client().Connect(server.ClientHost(), server.Port(), ServerKind::LogicServer);
    const bool connected = this->host().RunUntil([this] { return client().IsConnected(); }, 5.0);
    this->host().SetPaced(false);
    return connected && server.WaitForConnections(1);
  }

  GameMrg& mrg() { return *services.gameMrg; }
  NetClient& client() { return NetCenter::client(); }
  TipPanel* box() { return TipPanel::instance.get(); }

  // Hands a message to the handler registered for its name, as the
  // connection's Poll would.
  void Deliver(NetMsg message) { client().dispatcher.Dispatch(&message); }
  template <proto::MessageLayout T>
  void Deliver(const T& layout) {
    Deliver(proto::Build(layout));
  }

  // The floating tips on screen (active copies of "TipPref" under "Tips").
  std::vector<eng::SceneObject*> ShownTips() {
    std::vector<eng::SceneObject*> shown;
    eng::SceneObject* parent = scene().Find("Canvas/Tips");
    for (size_t i = 0; parent && i < parent->childCount(); ++i) {
      eng::SceneObject* tip = parent->child(i);
      if (tip->name() == "TipPref(Clone)" && tip->ownActive() && !tip->destroyRequested()) {
        shown.push_back(tip);
      }
    }
    return shown;
  }
  static std::string TipText(const eng::SceneObject* tip) {
    return tip->Find("Text")->Get<eng::UiText>()->text();
  }

  ClientServices services;
  std::vector<std::string> hooks;

 private:
  static void ResetShared() {
    ScreenHooks::Reset();
    GlobalData::noticeList.clear();
    GlobalData::isNoticeShowing = false;
    PlayerData::Instance().ResetForTest();
    eng::Random::ResetSource();
  }
};

}  // namespace aero::test
