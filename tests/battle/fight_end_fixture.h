#pragma once
// The real battle HUD over a small fight, connected to the scripted test
// server, with a stand-in lobby registered under the lobby's name: for the
// fight's story on the HUD (news, boards, respawn, fight end) and the result
// screen, whose real template the shell's world already copies.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "battle/hud/fight_over_panel.h"
#include "net/net_center.h"
#include "tests/battle/hud_fight.h"
#include "tests/support/test_server.h"

namespace aero::test {

// Stands in for the lobby: counts how often it opens.
class StubLobbyPanel : public PanelBase {
 public:
  static constexpr const char* kTypeName = "MainPanel";
  const char* TypeName() const override { return kTypeName; }
  void Init(const PanelArgs&) override { ++opened; }
  static inline int opened = 0;
};

class FightEndWorld : public HudFight {
 protected:
  void SetUp() override {
    HudFight::SetUp();
    StubLobbyPanel::opened = 0;
    PanelMgr::RegisterType<StubLobbyPanel>();
  }
  void TearDown() override {
    NetCenter::client().Close();
    HudFight::TearDown();
  }

  // Connects the client to `server` and drops what the opening sent.
  void Connect() {
    ASSERT_TRUE(server.Listening());
    NetCenter::client().Connect(server.ClientHost(), server.Port(), ServerKind::LogicServer);
    for (int i = 0; i < 500 && !NetCenter::client().IsConnected(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(server.WaitForConnections(1));
    host().RunFrames(1);
    while (server.NextMessage(std::chrono::milliseconds(20))) {
    }
  }

  // Runs frames until `condition` holds, giving the network up to `wait` of
  // wall time (the host is unpaced, so frames alone would not wait for it).
  bool RunUntilWall(const std::function<bool()>& condition,
                    std::chrono::milliseconds wait = std::chrono::milliseconds(5000)) {
    const auto until = std::chrono::steady_clock::now() + wait;
    while (!condition()) {
      if (std::chrono::steady_clock::now() >= until) return false;
      host().RunFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  // How many `name` messages reached the server, after waiting up to `wait`
  // for at least `atLeast` of them.
  int CountAtServer(std::string_view name, int atLeast = 1,
                    std::chrono::milliseconds wait = std::chrono::milliseconds(300)) {
    const auto until = std::chrono::steady_clock::now() + wait;
    while (server.CountOf(name) < atLeast && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return server.CountOf(name);
  }

  FightOverPanel* result() { return panels().GetPanel<FightOverPanel>(); }
  // Runs `seconds` of frames of 1/64 s.
  void RunSeconds(double seconds) { host().RunFrames(static_cast<int>(seconds * 64)); }

  TestServer server;
};

}  // namespace aero::test
