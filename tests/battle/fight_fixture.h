#pragma once
// A small fight on a headless host: the client's component types, a scene
// root (not started; it only carries the altitude band and the settings), the
// follow camera rig "AutoCamRig", and aircraft built from fighter records
// by the fight start's own builder. Optionally connected to a scripted test server through
// NetCenter's client. Frames are 1/64 s and so is the fixed step. Every
// process-wide value it touches (profile, time, folders, the connection) is
// put back afterwards.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "battle/battle_types.h"
#include "battle/build_aircraft.h"
#include "battle/player_control.h"
#include "battle/stick_types.h"
#include "engine/assets/templates.h"
#include "engine/audio/audio_components.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/host/headless_host.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/platform/paths.h"
#include "engine/render/material.h"
#include "engine/render/render_components.h"
#include "engine/ui/ui_components.h"
#include "net/catalogue/battle_msgs.h"
#include "net/catalogue/msg_codec.h"
#include "net/net_center.h"
#include "net/player_data.h"
#include "shell/root.h"
#include "tests/support/fighter_record.h"
#include "tests/support/source_dir.h"
#include "tests/support/test_server.h"

namespace aero::test {

class FightFixture : public ::testing::Test {
 protected:
  static constexpr double kDt = 1.0 / 64;
  static constexpr int kOwnId = 1001;

  void SetUp() override {
    eng::Time::Reset();
    eng::Time::SetFixedStep(kDt);
    eng::Log::Clear();
    PlayerData::Instance().ResetForTest();
    PlayerData::Instance().SetUserId(kOwnId);
    eng::Paths::SetAssetFolder((eng::test::SourceDir() / "assets").string());
    eng::Templates::SetFolder((eng::test::SourceDir() / "assets" / "templates").string());
    eng::Templates::ClearCache();
    eng::Material::SetFolder((eng::test::SourceDir() / "assets" / "materials").string());
    eng::RegisterUiComponents();
    eng::RegisterRenderComponents();
    eng::RegisterPhysicsComponents();
    eng::RegisterAudioComponents();
    RegisterStickAndCameraTypes();
    RegisterBattleTypes();

    scene_ = std::make_unique<eng::Scene>();
    host_ = std::make_unique<eng::HeadlessHost>(*scene_, eng::HeadlessHost::Options{kDt, false});
    eng::PhysicsWorld::Install(host_->loop());
    // The root carries values only: its object stays inactive, so it never
    // starts (no start screen, no downloads).
    eng::SceneObject* rootObject = scene_->Create("Root");
    rootObject->SetOwnActive(false);
    root_ = rootObject->Add<Root>();
    Root::instance = root_.get();
    rig = BuildCameraRig(*scene_);
  }

  void TearDown() override {
    aircraft.clear();
    host_.reset();
    scene_.reset();
    Root::instance.reset();
    if (connected_) {
      NetCenter::client().Close();
      NetCenter::client().Poll();
    }
    PlayerData::Instance().ResetForTest();
    eng::Templates::SetFolder("assets/templates");
    eng::Paths::SetAssetFolder("");
    eng::Material::SetFolder("");
    eng::Time::SetFixedStep(0.02);
    eng::Time::Reset();
  }

  // An aircraft built from `r` as the fight start builds it (not started).
  PlayerControl* AddAircraft(const proto::FighterRecord& r, float posSyncInterval = 5,
                             float rebirthInterval = 15) {
    PlayerControl* pc = BuildAircraft("Player", posSyncInterval, rebirthInterval, r);
    if (!pc) {
      ADD_FAILURE() << "the Player template did not load";
      return nullptr;
    }
    aircraft.push_back(pc);
    return pc;
  }

  // StartMove(true) on every aircraft, as the fight start does once all are built.
  void StartAll() {
    for (const eng::Ref<PlayerControl>& pc : aircraft) {
      if (pc) pc->StartMove(true);
    }
  }

  // Connects NetCenter's client to `server` as a logic server.
  bool Connect(TestServer& server) {
    NetCenter::client().Connect(server.ClientHost(), server.Port(), ServerKind::LogicServer);
    connected_ = true;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!NetCenter::client().IsConnected() && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    NetCenter::client().Poll();
    return NetCenter::client().IsConnected() && server.WaitForConnections(1);
  }

  // The name of the next message the server gets after everything sent so
  // far ("(nothing)" when none): a marker sent last must come next.
  static std::string NextSentName(TestServer& server) {
    NetCenter::client().Send(proto::Build(proto::CSGetFightInfo{}));
    std::unique_ptr<NetMsg> next = server.NextMessage();
    if (!next) return "(nothing)";
    const std::string name = next->GetName();
    if (name != proto::CSGetFightInfo::kName) server.ExpectMessage(proto::CSGetFightInfo::kName);
    return name;
  }

  eng::Scene& scene() { return *scene_; }
  eng::HeadlessHost& host() { return *host_; }
  Root& root() { return *root_; }
  // Frames until engine time reaches `seconds` (dyadic, so exactly).
  void RunUntilTime(double seconds) {
    while (eng::Time::Now() < seconds) host_->RunFrames(1);
  }

  std::vector<eng::Ref<PlayerControl>> aircraft;
  eng::Ref<FollowCamRig> rig;

 private:
  std::unique_ptr<eng::Scene> scene_;
  std::unique_ptr<eng::HeadlessHost> host_;
  eng::Ref<Root> root_;
  bool connected_ = false;
};

}  // namespace aero::test
