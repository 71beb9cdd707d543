#pragma once
// A small fight on a headless host: the client's component types, a scene
// root (not started; it only carries the altitude band and the settings), the
// follow camera rig "AutoCamRig", and aircraft cloned from the "Player"
// template and initialised with InitParameter from fighter records, as the
// fight start does. Optionally connected to a scripted test server through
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
#include "tests/support/source_tree.h"
#include "tests/support/test_server.h"

namespace aero::test {

inline std::filesystem::path FightSourceDir() {
  return SourceTree();
}

// A fighter record with the values the fight start usually gets.
inline proto::FighterRecord Fighter(int userId, eng::Vector3 position = {0, 400, 0},
                                    float yaw = 0) {
  proto::FighterRecord r;
  r.userId = userId;
  r.playerName = "P" + std::to_string(userId);
  r.posX = position.x;
  r.posY = position.y;
  r.posZ = position.z;
  r.yaw = yaw;
  r.maxHp = 100;
  r.moveSpeed = 20;
  r.turnSpeed = 10;
  r.pitchSpeed = 10;
  r.radarLength = 500;
  r.lockMinDistance = 20;
  r.lockMaxDistance = 300;
  r.rocket1Count = 4;
  r.rocket2Count = 2;
  r.hotCheatCount = 3;
  r.rocket1Interval = 2;
  r.rocket2Interval = 4;
  r.hotCheatInterval = 8;
  r.addSpeedEnergy = 150;
  r.addSpeedEnergyRecover = 5;
  return r;
}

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
    eng::Paths::SetAssetFolder((FightSourceDir() / "assets").string());
    eng::Templates::SetFolder((FightSourceDir() / "assets" / "templates").string());
    eng::Templates::ClearCache();
    eng::Material::SetFolder((FightSourceDir() / "assets" / "materials").string());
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

  // An aircraft as the fight start builds it: the "Player" template named by
  // the user id, PlayerControl added, its name, team and level set, then
  // InitParameter; placed at the record's position with heading yaw.
  PlayerControl* AddAircraft(const proto::FighterRecord& r, float posSyncInterval = 5,
                             float rebirthInterval = 15) {
    eng::SceneObject* plane = eng::Templates::Copy("Player");
    if (!plane) {
      ADD_FAILURE() << "the Player template did not load";
      return nullptr;
    }
    plane->SetName(std::to_string(r.userId));
    plane->transform().SetPosition({r.posX, r.posY, r.posZ});
    plane->transform().SetEuler({0, r.yaw, 0});
    auto* pc = plane->Add<PlayerControl>();
    pc->PlayerName = r.playerName;
    pc->SetTeamNum(r.teamNum);
    pc->AiLv = r.aiLv;
    pc->InitParameter(posSyncInterval, rebirthInterval, r.moveSpeed, r.turnSpeed, r.pitchSpeed,
                      r.skinNum, r.radarLength, r.lockMinDistance, r.lockMaxDistance, r.maxHp,
                      r.rocket1Count, r.rocket2Count, r.hotCheatCount, r.rocket1Interval,
                      r.rocket2Interval, r.hotCheatInterval, r.addSpeedEnergy,
                      r.addSpeedEnergyRecover);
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
