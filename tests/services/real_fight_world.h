#pragma once
// The client scene with its services and the real aircraft, weapon and
// computer-pilot templates and types, on an unpaced headless host with one
// fixed step per frame and the physics installed, connected as to a logic
// server to a scripted server on 127.0.0.1. Aircraft are built as the fight
// start builds them (the "Player" template with PlayerControl); the real
// battle HUD is available to open.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "battle/ai_control.h"
#include "battle/ai_types.h"
#include "battle/battle_types.h"
#include "battle/build_aircraft.h"
#include "battle/hud/control_panel.h"
#include "battle/player_control.h"
#include "battle/stick_types.h"
#include "battle/weapon_types.h"
#include "engine/assets/templates.h"
#include "engine/audio/audio_components.h"
#include "engine/core/time.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/paths.h"
#include "engine/render/render_components.h"
#include "engine/render/renderer.h"
#include "engine/render/screen_capture.h"
#include "engine/ui/ui_text.h"
#include "net/catalogue/msg_codec.h"
#include "services_world.h"
#include "tests/battle/real_hud.h"
#include "tests/support/fighter_record.h"
#include "tests/support/test_server.h"

namespace aero::test {

class RealFightWorld : public ServicesWorld {
 protected:
  // `frameSeconds` is the fixed step, run once per frame.
  void SetUpFight(double frameSeconds) {
    ServicesWorld::SetUp();
    eng::Time::SetFixedStep(frameSeconds);
    ASSERT_TRUE(server.Listening());
    server.Ignore("HeatBeat");
    std::filesystem::copy(SourceDir() / "assets" / "templates" / "Effect",
                          std::filesystem::path(eng::Paths::AssetFolder()) / "templates" / "Effect",
                          std::filesystem::copy_options::recursive);
    eng::Templates::ClearCache();
    eng::RegisterRenderComponents();
    eng::RegisterPhysicsComponents();
    eng::RegisterAudioComponents();
    RegisterStickAndCameraTypes();
    RegisterBattleTypes();
    RegisterWeaponTypes();
    RegisterAiTypes();
    PrepareRealHud(SourceDir(), [this](const std::string& name, const std::string& json) {
      WriteTemplate(name, json);
    });
    BuildWithServices(/*paced=*/false);
    client().dispatcher.AddHandler(kMark, [this](NetMsg&) { ++marks_; });
    eng::PhysicsWorld::Install(host().loop());
    eng::Renderer::Install(host().loop());  // draws only when a picture is asked for
    BuildCameraRig(scene());
    // Paced while connecting, so the connection has real time to come up.
    host().SetPaced(true);
    client().Connect(server.ClientHost(), server.Port(), ServerKind::LogicServer);
    ASSERT_TRUE(host().RunUntil([this] { return client().IsConnected(); }, 5.0));
    ASSERT_TRUE(server.WaitForConnections(1)) << "the scripted server did not accept";
    host().SetPaced(false);
  }
  void TearDown() override {
    client().dispatcher.RemoveHandler(kMark);
    ServicesWorld::TearDown();
    eng::Time::SetFixedStep(0.02);
    PanelMgr::RegisterType<StubControlPanel>();
  }

  // Sends the messages in order, then runs frames until the client has
  // handled all of them (at most 15 a frame). The host is unpaced, so the wait
  // is bounded in wall time: on a busy machine the receiving thread may take
  // a while, and a frame is run only every millisecond meanwhile, so that
  // little engine time passes.
  void Exchange(const std::vector<NetMsg>& messages) {
    for (const NetMsg& message : messages) ASSERT_TRUE(server.Send(message)) << "not connected";
    NetMsg mark;
    mark.WriteString(kMark);
    ASSERT_TRUE(server.Send(mark));
    const int wanted = marks_ + 1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (marks_ < wanted) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "not handled";
      ASSERT_TRUE(host().Step()) << "the app quit";
      if (marks_ < wanted) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  template <class... Layouts>
  void Exchange(const Layouts&... layouts) {
    Exchange(std::vector<NetMsg>{proto::Build(layouts)...});
  }
  ControlPanel* OpenHud(int fightSeconds = 600, int fightMode = 0) {
    panels().OpenPanel<ControlPanel>("", {fightSeconds, fightMode});
    host().RunFrames(1);
    return ControlPanel::instance.get();
  }
  // The text at `path` under the open HUD's template.
  static std::string HudText(const std::string& path) {
    ControlPanel* hud = ControlPanel::instance.get();
    eng::SceneObject* root = hud ? hud->skinRoot.get() : nullptr;
    eng::SceneObject* node = root ? root->Find(path) : nullptr;
    eng::UiText* text = node ? node->Get<eng::UiText>() : nullptr;
    return text ? text->text() : "(no text at " + path + ")";
  }
  // Saves a picture of the screen as `name`.png in the test's temporary
  // folder when KEEP_TEST_PNG is set (to look at it).
  static void KeepPicture(const std::string& name) {
    if (!std::getenv("KEEP_TEST_PNG")) return;
    const std::string file = ::testing::TempDir() + name + ".png";
    EXPECT_TRUE(eng::SaveScreenshotPng(file)) << file;
    std::printf("picture: %s\n", file.c_str());
  }

  // An aircraft named `id` at `position` heading `yaw`, with the fight
  // start's values (position reports every `posSyncSeconds`); a computer
  // pilot when `pilot`.
  PlayerControl* AddAircraft(int id, eng::Vector3 position, float yaw, bool pilot,
                             float posSyncSeconds = 5) {
    proto::FighterRecord record = Fighter(id, position, yaw);
    record.aiLv = pilot ? 1 : 0;
    record.rocket1Count = 8;
    record.rocket2Count = 4;
    PlayerControl* pc = BuildAircraft("Player", posSyncSeconds, 6, record);
    if (pc && pilot) pc->object().Add<AiControl>();
    return pc;
  }

  TestServer server;

 private:
  // A message name only this fixture handles: it marks the end of what a
  // test sent.
  static constexpr const char* kMark = "TestMark";
  int marks_ = 0;
};

}  // namespace aero::test
