// One headless frame with 1,000 behaviours doing trivial per-frame work and
// 1,000 routines waiting a frame, next to a bare loop of 1,000 virtual calls.
// The ratio between the two is the figure of merit.
#include <benchmark/benchmark.h>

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
