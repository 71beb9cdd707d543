// A lobby frame with many rows that do nothing: the real headless client in
// the lobby against the in-process stand-in, its mail page filled by the real
// mail reply with 10,000 rows, once open with the rows scrolled out of the
// list's view and once closed (the rows hidden), each against the same lobby
// without rows. Every benchmark iteration is one frame's main-thread CPU
// time; the goal is each within 20 % of the empty lobby's median.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/client_in_child.h"
#include "front/main_panel.h"
#include "net/catalogue/lobby_msgs.h"
#include "net/catalogue/msg_codec.h"

namespace {

constexpr int kFrames = 640;
constexpr int kRows = 10000;
constexpr double kGoalRatio = 1.2;

enum Case { kEmpty = 0, kScrolledAway = 1, kHidden = 2 };
constexpr const char* kCaseNames[] = {"empty lobby", "10,000 rows scrolled away",
                                      "10,000 rows hidden"};

// The mail reply with `rows` mails.
aero::NetMsg Mails(int rows) {
  aero::proto::SCGetMailInfoBack info;
  for (int i = 0; i < rows; ++i) {
    info.mails.push_back({i + 1, "战斗奖励", "恭喜获胜", 100, "2026-12-30 08:00"});
  }
  return aero::proto::Build(info);
}

// The three cases' frame times, measured in one child, once per process.
const std::vector<std::vector<double>>& Measured() {
  static std::vector<std::vector<double>> cases;
  if (!cases.empty()) return cases;
  const std::string text = bench::InChild(
      {}, [](eng::Scene&, eng::HeadlessHost& host, eng::ScriptDriver& driver, std::string& out) {
        const eng::ScriptResult road = driver.RunText(bench::kRoadIntoTheLobby);
        aero::MainPanel* lobby = aero::MainPanel::instance.get();
        if (road.exitCode != 0 || !lobby) {
          std::fprintf(stderr, "lobby_rows_bench: %s\n", road.message.c_str());
          return false;
        }
        // The mail page open, its own (small) reply in, then closed again.
        lobby->OnMailBtn();
        host.RunFrames(60);
        lobby->OnMailCloseBtn();
        host.RunFrames(60);
        auto lines = [&out](const std::vector<double>& times) {
          for (double t : times) out += std::to_string(t) + " ";
          out += "\n";
        };
        lines(bench::TimeFrames(host, kFrames));
        lobby->OnMailBtn();
        host.RunFrames(60);  // the stand-in's reply comes first
        aero::NetMsg mails = Mails(kRows);
        lobby->SCGetMailInfoBack(mails);
        host.RunFrames(60);
        lines(bench::TimeFrames(host, kFrames));
        lobby->OnMailCloseBtn();
        host.RunFrames(60);
        lines(bench::TimeFrames(host, kFrames));
        return true;
      });
  std::istringstream all(text);
  for (std::string line; std::getline(all, line);) {
    std::istringstream times(line);
    cases.emplace_back();
    for (double t; times >> t;) cases.back().push_back(t);
  }
  return cases;
}

void BM_LobbyFrame(benchmark::State& state) {
  const auto which = static_cast<std::size_t>(state.range(0));
  const std::vector<std::vector<double>>& cases = Measured();
  if (cases.size() != 3 || cases[which].size() != static_cast<std::size_t>(kFrames)) {
    state.SkipWithError("the lobby did not open (see stderr)");
    return;
  }
  const std::vector<double>& times = cases[which];
  std::size_t i = 0;
  for (auto _ : state) state.SetIterationTime(times[i++ % times.size()]);
  const double median = bench::MedianMs(times);
  const double empty = bench::MedianMs(cases[kEmpty]);
  state.counters["median_ms"] = median;
  char label[160];
  if (which == kEmpty) {
    std::snprintf(label, sizeof label, "%s: median %.3f ms", kCaseNames[which], median);
  } else {
    const double ratio = empty > 0 ? median / empty : 0;
    state.counters["x_empty"] = ratio;
    std::snprintf(label, sizeof label, "%s: median %.3f ms = %.2fx the empty lobby (goal <= %.1fx)",
                  kCaseNames[which], median, ratio, kGoalRatio);
  }
  state.SetLabel(label);
}
BENCHMARK(BM_LobbyFrame)
    ->Arg(kEmpty)
    ->Arg(kScrolledAway)
    ->Arg(kHidden)
    ->Iterations(kFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
