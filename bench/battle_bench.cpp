// One headless frame of a 16-aircraft fight: every aircraft flies (flight
// step, bounds, boost routine), the own one reads its stick and reports, and
// the physics moves 200 live bullets and tests every collider. A second run
// has all 16 guns firing (some 300 live bullets made and removed by the gun
// routines) and a dozen guided rockets homing. A third has the own aircraft
// and fifteen computer pilots that this client flies as the room master,
// alone in the room (they pick targets, fire, launch and die for real).
// Printed next to the 16.7 ms budget of a 60 Hz frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "battle/ai_control.h"
#include "battle/ai_types.h"
#include "battle/battle_types.h"
#include "battle/build_aircraft.h"
#include "battle/player_control.h"
#include "battle/rocket_control.h"
#include "battle/stick_types.h"
#include "battle/weapon_types.h"
#include "engine/assets/templates.h"
#include "engine/audio/audio_components.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/host/headless_host.h"
#include "engine/math/scalar.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/platform/paths.h"
#include "engine/render/render_components.h"
#include "engine/ui/ui_components.h"
#include "net/player_data.h"
#include "tests/support/fighter_record.h"

namespace {

constexpr int kAircraft = 16;
constexpr int kBullets = 200;

// What every run sets up first: the fixed step of the frame, the asset and
// template folders, and the component types the fight's templates use.
void PrepareFight() {
  eng::Time::Reset();
  eng::Time::SetFixedStep(1.0 / 64);
  eng::Paths::SetAssetFolder(std::string(AEROLARK_SOURCE_DIR) + "/assets");
  eng::Templates::SetFolder(std::string(AEROLARK_SOURCE_DIR) + "/assets/templates");
  eng::RegisterUiComponents();
  eng::RegisterRenderComponents();
  eng::RegisterPhysicsComponents();
  eng::RegisterAudioComponents();
  aero::RegisterStickAndCameraTypes();
  aero::RegisterBattleTypes();
  aero::RegisterWeaponTypes();
  aero::RegisterAiTypes();
}

// The record of aircraft number `index` on a ring of radius `radius` at
// `altitude`: 22.5 degrees apart, heading `turn` degrees off the ring's
// direction, paint index % 7.
aero::proto::FighterRecord RingRecord(int userId, int index, float radius, float altitude,
                                      float turn) {
  const float angle = index * 22.5f;
  aero::proto::FighterRecord record =
      aero::test::Fighter(userId,
                          {std::sin(angle * eng::math::kDegToRad) * radius, altitude,
                           std::cos(angle * eng::math::kDegToRad) * radius},
                          angle + turn);
  record.skinNum = index % 7;
  return record;
}

// Puts back what a run changed for the next one.
void EndFight() {
  aero::PlayerData::Instance().ResetForTest();
  eng::Time::SetFixedStep(0.02);
}

void BM_SixteenAircraftFightFrame(benchmark::State& state) {
  PrepareFight();
  aero::PlayerData::Instance().SetUserId(1);
  // Alone: the reports are built and dropped, not sent to a server.
  aero::PlayerData::Instance().SetAloneInRoom(1);

  eng::Scene scene;
  eng::HeadlessHost host(scene, {.dt = 1.0 / 64, .paced = false});
  eng::PhysicsWorld::Install(host.loop());
  aero::BuildCameraRig(scene);
  for (int i = 0; i < kAircraft; ++i) {
    aero::PlayerControl* pc =
        aero::BuildAircraft("Player", 5, 15, RingRecord(i + 1, i, 300, 400, 90));
    pc->NetControlSync(i % 3 - 1, i % 2);
    pc->NetAddSpeed(i % 4 == 0);
    pc->StartMove(true);
  }
  for (int i = 0; i < kBullets; ++i) {
    eng::SceneObject* bullet = eng::Templates::Copy("Effect/Bullet_Projectile");
    bullet->transform().SetPosition({-900.0f + i * 9, 300.0f + (i % 10) * 30, -900.0f + i * 4});
    bullet->Get<eng::RigidBody>()->SetVelocity({0, 0, 300});
  }
  host.RunFrames(2);
  for (auto _ : state) host.Step();
  state.counters["budget_ms"] = 1000.0 / 60;
  EndFight();
}
BENCHMARK(BM_SixteenAircraftFightFrame)->Unit(benchmark::kMillisecond);

constexpr int kRockets = 12;

void BM_SixteenAircraftFiringFrame(benchmark::State& state) {
  PrepareFight();
  // No own aircraft here: every aircraft is a relayed copy, so no hit is
  // decided or reported and the fight goes on for as long as it is measured.
  aero::PlayerData::Instance().SetUserId(999);
  aero::PlayerData::Instance().SetAloneInRoom(1);

  eng::Scene scene;
  eng::HeadlessHost host(scene, {.dt = 1.0 / 64, .paced = false});
  eng::PhysicsWorld::Install(host.loop());
  aero::BuildCameraRig(scene);
  std::vector<eng::Ref<aero::PlayerControl>> planes;
  for (int i = 0; i < kAircraft; ++i) {
    aero::PlayerControl* pc =
        aero::BuildAircraft("Player", 5, 15, RingRecord(i + 1, i, 300, 400, 90));
    pc->NetControlSync(i % 3 - 1, i % 2);
    pc->NetAddSpeed(i % 4 == 0);
    planes.push_back(pc);
  }
  host.RunFrames(1);
  for (const auto& pc : planes) {
    pc->StartMove(true);
    pc->NetShoot(1);
  }
  // A dozen rockets in the air at all times, each at the aircraft opposite.
  std::vector<eng::Ref<eng::SceneObject>> rockets;
  int next = 0;
  auto topUp = [&] {
    std::erase_if(rockets, [](const eng::Ref<eng::SceneObject>& r) {
      const aero::RocketControl* rc = r ? r->Get<aero::RocketControl>() : nullptr;
      return !rc || rc->IsExploded;
    });
    while (static_cast<int>(rockets.size()) < kRockets) {
      const int from = next++ % kAircraft;
      aero::PlayerControl* launcher = planes[from].get();
      if (!launcher) break;
      const size_t before = scene.FindAllByTag("Rocket").size();
      launcher->LaunchRocket((from + kAircraft / 2) % kAircraft + 1, 1 + next % 2, false);
      const std::vector<eng::SceneObject*> all = scene.FindAllByTag("Rocket");
      if (all.size() == before) break;
      rockets.push_back(all.back());
    }
  };
  // Two seconds in, the bullets' two-second lives are in their steady state.
  for (int frame = 0; frame < 128; ++frame) {
    topUp();
    host.Step();
  }
  size_t bullets = 0;
  for (auto _ : state) {
    topUp();
    host.Step();
    bullets = scene.FindAllByTag("FX").size();
  }
  state.counters["budget_ms"] = 1000.0 / 60;
  state.counters["bullets"] = static_cast<double>(bullets);
  state.counters["rockets"] = static_cast<double>(rockets.size());
  EndFight();
}
BENCHMARK(BM_SixteenAircraftFiringFrame)->Unit(benchmark::kMillisecond);

constexpr int kPilots = 15;

// A fight whose computer pilots this client flies: the room master, alone in
// the room, on a headless host with the physics and the camera rig.
struct MasterFight {
  // Made first: the set-up comes before the scene.
  struct Profile {
    Profile() {
      PrepareFight();
      aero::PlayerData::Instance().SetUserId(1);
      aero::PlayerData::Instance().SetRoomMaster(1);
      aero::PlayerData::Instance().SetAloneInRoom(1);
    }
  } profile;
  eng::Scene scene;
  eng::HeadlessHost host{scene, {.dt = 1.0 / 64, .paced = false}};
  MasterFight() {
    eng::PhysicsWorld::Install(host.loop());
    aero::BuildCameraRig(scene);
  }
};

void BM_OnePlayerFifteenPilotsFrame(benchmark::State& state) {
  MasterFight fight;
  eng::Scene& scene = fight.scene;
  eng::HeadlessHost& host = fight.host;
  std::vector<eng::Ref<aero::PlayerControl>> planes;
  for (int i = 0; i <= kPilots; ++i) {
    aero::proto::FighterRecord record = RingRecord(i == 0 ? 1 : -i, i, 200, 380.0f + i * 8, 180);
    record.teamNum = i;
    record.aiLv = i == 0 ? 0 : 1;
    record.rocket1Count = 8;
    record.rocket2Count = 4;
    aero::PlayerControl* pc = aero::BuildAircraft("Player", 5, 6, record);
    if (i > 0) pc->object().Add<aero::AiControl>();
    planes.push_back(pc);
  }
  host.RunFrames(1);
  for (const auto& pc : planes) pc->StartMove(true);
  // Two seconds in, the pilots have found their targets and fire.
  host.RunFrames(128);
  for (auto _ : state) host.Step();
  int flying = 0;
  for (const auto& pc : planes) flying += pc && pc->IsMove ? 1 : 0;
  state.counters["budget_ms"] = 1000.0 / 60;
  state.counters["target_ms"] = 0.33;
  state.counters["flying"] = flying;
  state.counters["bullets"] = static_cast<double>(scene.FindAllByTag("FX").size());
  EndFight();
}
BENCHMARK(BM_OnePlayerFifteenPilotsFrame)->Unit(benchmark::kMillisecond);

// The computer pilots' target checks alone: N pilots in two teams, either
// spread over the whole arena (a square of places, turned so that its rows
// are not the grid's) or on a ring of 150 (all within 300 of one another).
// Each round every aircraft moves a little, as the physics moves it, and
// every pilot checks once: the time is a round's, items per second are
// checks. Spread, a check looks at the enemies near its aircraft; on the
// ring every enemy is near.
void BM_PilotTargetChecks(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const bool spread = state.range(1) != 0;
  MasterFight fight;
  std::vector<eng::Ref<aero::AiControl>> pilots;
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
  for (int i = 0; i < count; ++i) {
    const float angle = 360.0f * static_cast<float>(i) / static_cast<float>(count);
    eng::Vector3 at{std::sin(angle * eng::math::kDegToRad) * 150, 400,
                    std::cos(angle * eng::math::kDegToRad) * 150};
    if (spread) {
      const float step = 1900.0f / static_cast<float>(side);
      const float u = -950 + step * (static_cast<float>(i % side) + 0.5f);
      const float v = -950 + step * (static_cast<float>(i / side) + 0.5f);
      at = {u * 0.96f + v * 0.03f, 300.0f + static_cast<float>(i % 7) * 40, v * 0.96f - u * 0.03f};
    }
    aero::proto::FighterRecord record = aero::test::Fighter(-1 - i, at, angle + 180);
    record.teamNum = 1 + i % 2;
    record.rocket1Count = 0;  // no launches: the checks alone
    record.rocket2Count = 0;
    aero::PlayerControl* pc = aero::BuildAircraft("Player", 5, 15, record);
    pilots.push_back(pc->object().Add<aero::AiControl>());
  }
  fight.host.RunFrames(1);
  float nudge = 0.01f;
  for (auto _ : state) {
    nudge = -nudge;
    for (const auto& pilot : pilots) {
      eng::Transform& t = pilot->object().transform();
      t.SetPosition(t.position() + eng::Vector3{nudge, 0, 0});
    }
    for (const auto& pilot : pilots) pilot->TargetCheck();
  }
  int locked = 0;
  for (const auto& pilot : pilots) locked += pilot->LockObj ? 1 : 0;
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["locked"] = locked;
  state.SetLabel("goal: a check costs the enemies near its aircraft, not all of them");
  EndFight();
}
BENCHMARK(BM_PilotTargetChecks)
    ->ArgNames({"pilots", "spread"})
    ->ArgsProduct({{16, 64, 256}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
