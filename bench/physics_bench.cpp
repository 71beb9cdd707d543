// One fixed step (0.02 s) of the physics in a busy fight: 16 aircraft-sized
// kinematic boxes spread over the arena and 200 bullets at 560 units/s in
// streams from each aircraft towards another; and a crowded one, 64
// aircraft and 900 bullets in the same arena, as many as a 64-aircraft
// fight keeps in flight. BM_PhysicsStepAsInTheGame lays them out as the
// game does: the bullets under one list object, made among other
// objects of the fight (so bodies, colliders and their objects lie apart in
// memory), with one bullet in ten switched off as a pool keeps them, and
// the rest of a frame's work (here a walk over a megabyte, not timed) pushes
// them out of the nearer caches between two steps.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/host/headless_host.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace {

constexpr float kSpeed = 560;

eng::Vector3 PlanePosition(int i) {
  return {float((i * 37) % 400), float((i * 13) % 60), float((i * 151) % 400)};
}

// Bullet i: in the stream of plane i % planes towards the next plane, spaced
// a shot interval apart.
void Aim(eng::SceneObject* bullet, int i, int planes) {
  const int from = i % planes;
  const eng::Vector3 start = PlanePosition(from);
  const eng::Vector3 dir = (PlanePosition((from + 1) % planes) - start).Normalized();
  bullet->transform().SetPosition(start + dir * (5.0f + 8.0f * float(i / planes)));
  bullet->Get<eng::RigidBody>()->SetVelocity(dir * kSpeed);
}

void RunSteps(benchmark::State& state, bool asInTheGame) {
  const int planes = static_cast<int>(state.range(0));
  const int shots = static_cast<int>(state.range(1));
  eng::Time::Reset();
  eng::Time::SetFixedStep(0.02);
  eng::Scene scene;
  eng::HeadlessHost host(scene, {.dt = 0.02, .paced = false});
  eng::PhysicsWorld::Install(host.loop());
  for (int i = 0; i < planes; ++i) {
    eng::SceneObject* plane = scene.Create("Plane");
    plane->transform().SetPosition(PlanePosition(i));
    plane->Add<eng::RigidBody>()->SetKinematic(true);
    plane->Add<eng::BoxCollider>()->SetSize({3, 1, 3});
  }
  eng::SceneObject* list = asInTheGame ? scene.Create("BulletList") : nullptr;
  if (list) list->transform().SetPosition({0, 0, 0});
  std::vector<eng::SceneObject*> bullets;
  for (int i = 0; i < shots; ++i) {
    if (asInTheGame) {
      for (int k = 0; k < 8; ++k) scene.Create("Other");
    }
    eng::SceneObject* bullet = scene.Create("Bullet", list);
    bullet->Add<eng::RigidBody>();
    bullet->Add<eng::BoxCollider>()->SetSize({0.2f, 0.2f, 0.2f});
    Aim(bullet, i, planes);
    if (asInTheGame && i % 10 == 9) bullet->SetOwnActive(false);
    bullets.push_back(bullet);
  }
  host.RunFrames(1);
  std::vector<std::uint64_t> elsewhere(asInTheGame ? (1u << 20) / sizeof(std::uint64_t) : 0);
  std::uint64_t sum = 0;
  int frame = 0;
  for (auto _ : state) {
    if (asInTheGame) {
      state.PauseTiming();
      for (std::uint64_t& v : elsewhere) sum += ++v;
      benchmark::DoNotOptimize(sum);
      state.ResumeTiming();
    }
    // The streams start over now and then, so bullets keep crossing aircraft.
    if (++frame % 16 == 0) {
      for (int i = 0; i < shots; ++i) Aim(bullets[i], i, planes);
    }
    host.Step();
  }
  eng::Time::Reset();
}

void BM_PhysicsStep(benchmark::State& state) {
  RunSteps(state, false);
}
BENCHMARK(BM_PhysicsStep)->Args({16, 200})->Args({64, 900});

void BM_PhysicsStepAsInTheGame(benchmark::State& state) {
  RunSteps(state, true);
}
BENCHMARK(BM_PhysicsStepAsInTheGame)->Args({16, 200})->Args({64, 900});

}  // namespace
