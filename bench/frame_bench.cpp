// One headless frame with 1,000 behaviours doing trivial per-frame work and
// 1,000 routines waiting a frame, next to a bare loop of 1,000 virtual calls.
// The ratio between the two is the figure of merit.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/host/headless_host.h"

namespace {

class Ticker : public eng::Behaviour {
 public:
  void OnFrame() override { ++ticks; }
  long long ticks = 0;
};

eng::Routine EveryFrame(long long* counter) {
  for (;;) {
    co_await eng::NextFrame{};
    ++*counter;
  }
}

void BM_HeadlessFrame(benchmark::State& state) {
  eng::Time::Reset();
  eng::Scene scene;
  eng::HeadlessHost host(scene, {.dt = 1.0 / 64, .paced = false});
  long long resumed = 0;
  for (int i = 0; i < 1000; ++i) {
    auto* ticker = scene.Create("Ticker")->Add<Ticker>();
    ticker->StartRoutine(EveryFrame(&resumed));
  }
  host.RunFrames(2);
  for (auto _ : state) host.Step();
  benchmark::DoNotOptimize(resumed);
  state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_HeadlessFrame);

// A fight-like routine mix: most wait a frame, some wait seconds, some wait
// on a nested routine, and some ask whether another routine still runs.
eng::Routine Blink(long long* counter) {
  for (;;) {
    co_await eng::WaitSeconds{0.5};
    ++*counter;
  }
}
eng::Routine Short(long long* counter) {
  co_await eng::NextFrame{};
  ++*counter;
}
eng::Routine Chain(long long* counter) {
  for (;;) co_await Short(counter);
}

class Watcher : public eng::Behaviour {
 public:
  eng::RoutineHandle watched;
  bool seen = false;
  void OnFrame() override { seen = object().scene()->routines().IsRunning(watched); }
};

// `routines` behaviours on their own objects; with `start` false they start
// none, so a scene of the same size has no routine alive.
void StartMix(eng::Scene& scene, int routines, long long* counter, bool start = true) {
  eng::RoutineHandle last;
  for (int i = 0; i < routines; ++i) {
    auto* ticker = scene.Create("Ticker")->Add<Ticker>();
    if (!start) continue;
    switch (i % 4) {
      case 0:
        ticker->StartRoutine(Blink(counter));
        break;
      case 1:
        ticker->StartRoutine(Chain(counter));  // two live routines
        ++i;
        break;
      default:
        last = ticker->StartRoutine(EveryFrame(counter));
        break;
    }
    if (i % 50 == 0) scene.Create("Watcher")->Add<Watcher>()->watched = last;
  }
}

// Per-routine cost of a frame at 100, 1,000 and 4,000 live routines: the
// items rate should stay flat. Goal: at 4,000 within 1.5x of the cost at 100.
constexpr double kGoalRoutineRatio = 1.5;

void BM_RoutinesPerFrame(benchmark::State& state) {
  static double costAt100 = 0;  // CPU seconds per routine per frame
  eng::Time::Reset();
  eng::Scene scene;
  eng::HeadlessHost host(scene, {.dt = 1.0 / 64, .paced = false});
  long long resumed = 0;
  const int live = int(state.range(0));
  StartMix(scene, live, &resumed);
  host.RunFrames(2);
  const std::clock_t start = std::clock();
  for (auto _ : state) host.Step();
  const double perRoutine = double(std::clock() - start) / CLOCKS_PER_SEC /
                            double(std::max<std::int64_t>(state.iterations(), 1)) / live;
  benchmark::DoNotOptimize(resumed);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  if (live == 100) costAt100 = perRoutine;
  if (costAt100 > 0) {
    char label[96];
    std::snprintf(label, sizeof label, "%.0f ns a routine = %.2fx the cost at 100 (goal <= %.1fx)",
                  perRoutine * 1e9, perRoutine / costAt100, kGoalRoutineRatio);
    state.SetLabel(label);
  }
}
BENCHMARK(BM_RoutinesPerFrame)->Arg(100)->Arg(1000)->Arg(4000);

// Destroying 200 objects (without routines of their own) in a scene of about
// 4,000 behaviours, with none (0) or 4,000 routines alive.
void BM_Destroy200(benchmark::State& state) {
  eng::Time::Reset();
  eng::Scene scene;
  eng::HeadlessHost host(scene, {.dt = 1.0 / 64, .paced = false});
  long long resumed = 0;
  StartMix(scene, 4000, &resumed, state.range(0) > 0);
  host.RunFrames(2);
  std::vector<eng::SceneObject*> doomed;
  for (auto _ : state) {
    state.PauseTiming();
    doomed.clear();
    for (int i = 0; i < 200; ++i) {
      eng::SceneObject* o = scene.Create("Bullet");
      o->Add<Ticker>();
      doomed.push_back(o);
    }
    state.ResumeTiming();
    for (eng::SceneObject* o : doomed) eng::Destroy(o);
    scene.CompleteDestroys();
  }
}
BENCHMARK(BM_Destroy200)->Arg(0)->Arg(4000)->Unit(benchmark::kMicrosecond);

struct Base {
  virtual ~Base() = default;
  virtual void Tick() = 0;
};
struct Derived : Base {
  long long ticks = 0;
  void Tick() override { ++ticks; }
};

void BM_BareVirtualCalls(benchmark::State& state) {
  std::vector<std::unique_ptr<Base>> objects;
  for (int i = 0; i < 1000; ++i) objects.push_back(std::make_unique<Derived>());
  for (auto _ : state) {
    for (auto& o : objects) o->Tick();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_BareVirtualCalls);

}  // namespace
