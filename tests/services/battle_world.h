#pragma once
// The client scene with its services on a paced headless host, connected as
// to a logic server to a scripted server on 127.0.0.1 that sends the battle's
// messages; the real battle HUD and its template are available to open, and
// the follow camera the fight's scene holds is there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "battle/hud/control_panel.h"
#include "battle/hud/hud_types.h"
#include "battle/stick_types.h"
#include "engine/assets/component_registry.h"
#include "engine/audio/audio_components.h"
#include "engine/audio/audio_output.h"
#include "engine/core/log.h"
#include "engine/platform/paths.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_text.h"
#include "services_world.h"
#include "shell/long_mouse_down.h"
#include "shell/root.h"
#include "tests/battle/real_hud.h"
#include "tests/support/test_server.h"

namespace aero::test {

class BattleWorld : public ServicesWorld {
 protected:
  // A message name only this fixture handles: it marks the end of what a
  // test sent, so the test knows everything before it was handled.
  static constexpr const char* kMark = "TestMark";

  void SetUp() override {
    ServicesWorld::SetUp();
    PrepareRealHud(SourceDir(), [this](const std::string& name, const std::string& json) {
      WriteTemplate(name, json);
    });
    ASSERT_TRUE(server.Listening());
    server.Ignore("HeatBeat");
    BuildWithServices(/*paced=*/true);
    BuildCameraRig(scene());
    client().dispatcher.AddHandler(kMark, [this](NetMsg&) { ++marks_; });
    client().Connect(server.ClientHost(), server.Port(), ServerKind::LogicServer);
    ASSERT_TRUE(host().RunUntil([this] { return client().IsConnected(); }, 5.0))
        << "no connection to the scripted server";
    ASSERT_TRUE(server.WaitForConnections(1)) << "the scripted server did not accept";
  }
  void TearDown() override {
    client().dispatcher.RemoveHandler(kMark);
    client().dispatcher.RemoveHandler("SCGetFightInfoBack");
    ServicesWorld::TearDown();
    PanelMgr::RegisterType<StubControlPanel>();
  }

  // Sends the messages in order, then runs frames until the client has
  // handled all of them.
  template <class... Layouts>
  void Exchange(const Layouts&... layouts) {
    const bool sent = (server.Send(layouts) && ...);
    ASSERT_TRUE(sent) << "the connection is not open";
    NetMsg mark;
    mark.WriteString(kMark);
    ASSERT_TRUE(server.Send(mark));
    const int wanted = marks_ + 1;
    ASSERT_TRUE(host().RunUntil([&] { return marks_ >= wanted; }, 5.0)) << "not handled";
  }

  void OpenHud(int fightSeconds = 600, int fightMode = 0) {
    panels().OpenPanel<ControlPanel>("", {fightSeconds, fightMode});
    host().RunFrames(1);
    ASSERT_NE(hud(), nullptr);
  }
  // One-shots played so far on `object`, in order.
  static std::vector<eng::AudioPlay> OneShotsOn(const std::string& object) {
    std::vector<eng::AudioPlay> plays;
    for (const eng::AudioPlay& play : eng::AudioOutput::Instance().played()) {
      if (play.once && play.object == object) plays.push_back(play);
    }
    return plays;
  }

  ControlPanel* hud() { return ControlPanel::instance.get(); }
  // A text of the HUD's newest news line (the feed shows a line as soon as
  // it comes), or "" without one.
  std::string NewestNews(const char* text = "MsgText3") {
    eng::SceneObject* feed = hud() ? hud()->fightMsgContent.get() : nullptr;
    eng::SceneObject* line = feed && feed->childCount() ? feed->child(0) : nullptr;
    if (!line || !line->ownActive()) return "";
    eng::SceneObject* node = line->Find(text);
    return node ? node->Get<eng::UiText>()->text() : "";
  }
  eng::SceneObject* propList() { return Root::instance->SciencePropList.get(); }
  // Names of the props in the arena that are not on their way out.
  std::vector<std::string> Props() {
    std::vector<std::string> names;
    for (size_t i = 0; i < propList()->childCount(); ++i) {
      if (!propList()->child(i)->destroyRequested()) names.push_back(propList()->child(i)->name());
    }
    return names;
  }

  TestServer server;

 private:
  int marks_ = 0;
};

}  // namespace aero::test
