// The angle read-backs of the fight's every frame: an aircraft's pitch and
// heading (the centred stick's levelling), the heading alone (radar, markers)
// and the wrapped atan2 they rest on, beside the library's atan2 pipeline.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/scalar.h"

namespace {

// The fixed seed yields the same 1,024 orientations on each call, so BM_EulerXY and BM_EulerY read
// back identical inputs.
std::vector<eng::Quaternion> Orientations() {
  std::mt19937 random(5);
  std::uniform_real_distribution<float> pitch(-60.0f, 60.0f), heading(-180.0f, 180.0f);
  std::vector<eng::Quaternion> qs;
  for (int i = 0; i < 1024; ++i) {
    qs.push_back(eng::Quaternion::Euler(pitch(random), heading(random), pitch(random)));
  }
  return qs;
}

// Consumers take these two at a time, so 2,048 values make 1,024 coordinate pairs, spread over all
// four quadrants.
std::vector<double> Coordinates() {
  std::mt19937 random(6);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::vector<double> values;
  for (int i = 0; i < 2048; ++i) values.push_back(unit(random));
  return values;
}

void BM_EulerXY(benchmark::State& state) {
  const std::vector<eng::Quaternion> qs = Orientations();
  for (auto _ : state) {
    // Without DoNotOptimize the unused result could let the compiler drop the call being timed.
    for (const eng::Quaternion& q : qs) benchmark::DoNotOptimize(q.ToEulerXY());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(qs.size()));
}
BENCHMARK(BM_EulerXY);

void BM_EulerY(benchmark::State& state) {
  const std::vector<eng::Quaternion> qs = Orientations();
  for (auto _ : state) {
    for (const eng::Quaternion& q : qs) benchmark::DoNotOptimize(q.ToEulerY());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(qs.size()));
}
BENCHMARK(BM_EulerY);

void BM_Atan2DegreesWrapped(benchmark::State& state) {
  const std::vector<double> v = Coordinates();
  for (auto _ : state) {
    // The i + 1 bound keeps the second value of a pair inside the vector even if its size were
    // odd.
    for (std::size_t i = 0; i + 1 < v.size(); i += 2) {
      benchmark::DoNotOptimize(eng::math::Atan2DegreesWrapped(v[i], v[i + 1]));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(v.size() / 2));
}
BENCHMARK(BM_Atan2DegreesWrapped);

// The library's pipeline, for comparison: atan2, degrees, fmod, wrap.
void BM_LibraryAtan2Degrees(benchmark::State& state) {
  const std::vector<double> v = Coordinates();
  for (auto _ : state) {
    for (std::size_t i = 0; i + 1 < v.size(); i += 2) {
      // atan2 stays within -180 to 180 degrees, so fmod changes no value here; it only adds its
      // cost to the timing.
      double r = std::fmod(std::atan2(v[i], v[i + 1]) * (180.0 / 3.14159265358979323846), 360.0);
      if (r < 0) r += 360.0;
      // A tiny negative angle such as -1e-9 becomes 359.999999999 above, which the cast to float
      // would round to 360; snapping to 0 keeps the result below 360.
      if (r >= 360.0 - 1e-4) r = 0;
      benchmark::DoNotOptimize(static_cast<float>(r));
    }
  }
  // One item is one pair, hence half the vector's size.
  state.SetItemsProcessed(state.iterations() * static_cast<long>(v.size() / 2));
}
BENCHMARK(BM_LibraryAtan2Degrees);

}  // namespace
