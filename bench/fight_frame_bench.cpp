// The real client's fight frame: the headless client takes the guest road
// into the lobby and a quick match against the in-process stand-in server
// filled with computer pilots, then flies under the battle HUD (readouts,
// radar, markers, bullets, the pilots all running) while the main thread's
// CPU time of each frame is measured; every benchmark iteration is one such
// frame. Figures: the median frame of a 16- and a 64-aircraft fight, against
// their goals (16: at most 0.25 ms in a Release build; 64: at most 4.5x the 16),
// and the window's draw of the 16-aircraft fight with its HUD (at most 2.5 ms).
// Each frame is also shown in its two halves: the frame's own work, and the
// pacing sleep to the next frame, whose sleep and wake-up cost the main
// thread's CPU too. The two fights are flown side by side and measured in
// turns, one at a time, so that the 64's figure and the 16's it is set
// against come from the same spells of the machine.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/client_in_child.h"
#include "engine/render/renderer.h"

namespace {

constexpr int kFrames = 640;
constexpr int kTurns = 10;  // turns of each fight, kFrames / kTurns frames each
constexpr int kSettleFrames = 4;
constexpr double kGoal16Ms = 0.25;
constexpr double kGoal64Ratio = 4.5;
constexpr int kDraws = 120;
constexpr double kGoalDrawMs = 2.5;

constexpr const char* kQuickMatch = R"(
  click MainPanel/MatchBtn1
  wait-active MainPanel/CancelBtn 10
  wait-open ControlPanel 30
)";

struct Fight {
  std::size_t aircraft = 0;   // as counted in the client's scene
  std::vector<double> times;  // work + wait of each frame: the measured figure
  std::vector<double> work;   // the frame itself
  std::vector<double> wait;   // the pacing sleep (the kernel's sleep and wake-up)
  std::vector<double> draws;  // the window's draw of a frame, 1280 x 720
};

// One fight's child: the road into the fight, then its frames measured in
// its turns, then (when `draw`) the window's draw of a frame in a turn of its
// own. Hands back the aircraft in the fight, the work and the wait of each
// frame, and the draws, a line each.
bench::ClientWork FightInTurns(bench::Turns& turns, bool draw) {
  return [&turns, draw](eng::Scene& scene, eng::HeadlessHost& host, eng::ScriptDriver& driver,
                        std::string& out) {
    const eng::ScriptResult road =
        driver.RunText(std::string(bench::kRoadIntoTheLobby) + kQuickMatch);
    if (road.exitCode != 0) {
      std::fprintf(stderr, "fight_frame_bench: %s\n", road.message.c_str());
      return false;
    }
    host.RunFrames(60 * 8);  // the countdown and the take-off
    out = std::to_string(scene.FindAllByTag("Player").size()) + "\n";
    turns.Ready();
    bench::FrameSplit split;
    for (int turn = 0; turn < kTurns; ++turn) {
      if (!turns.Wait()) return false;
      // The first frames after the wait read what came in meanwhile.
      host.RunFrames(kSettleFrames);
      const bench::FrameSplit part = bench::TimeFramesSplit(host, kFrames / kTurns);
      split.work.insert(split.work.end(), part.work.begin(), part.work.end());
      split.wait.insert(split.wait.end(), part.wait.begin(), part.wait.end());
      turns.End();
    }
    for (const std::vector<double>* part : {&split.work, &split.wait}) {
      for (double t : *part) out += std::to_string(t) + " ";
      out += "\n";
    }
    if (draw) {
      // What a window adds: drawing each frame, HUD included.
      if (!turns.Wait()) return false;
      for (int i = 0; i < kDraws; ++i) {
        host.Step();
        const double start = bench::ThreadSeconds();
        eng::Renderer::RenderFrame(scene);
        out += std::to_string(bench::ThreadSeconds() - start) + " ";
      }
      turns.End();
    }
    out += "\n";
    return true;
  };
}

Fight Parse(const std::string& text) {
  Fight fight;
  std::istringstream lines(text);
  std::string line;
  std::getline(lines, line);
  fight.aircraft = static_cast<std::size_t>(std::atoi(line.c_str()));
  for (std::vector<double>* list : {&fight.work, &fight.wait, &fight.draws}) {
    std::getline(lines, line);
    std::istringstream values(line);
    for (double t; values >> t;) list->push_back(t);
  }
  if (fight.work.size() == fight.wait.size()) {
    for (std::size_t i = 0; i < fight.work.size(); ++i) {
      fight.times.push_back(fight.work[i] + fight.wait[i]);
    }
  }
  return fight;
}

// The frame times of the fight of `aircraft` (16 or 64). Both fights are
// flown once per process, side by side in two children that measure in
// turns: the machine's memory is faster at some times than at others, and the
// 64's figure is set against the 16's, so both come from the same spells.
const Fight& Fly(int aircraft) {
  static std::map<int, Fight> measured;
  if (measured.empty()) {
    aero::devserver::DevOptions options;
    options.matchWait = 0;
    options.fightSeconds = 3600;
    // A child that died reads as a failed turn, not as a signal; the
    // children inherit this, and one whose parent gave up ends at its
    // next turn.
    std::signal(SIGPIPE, SIG_IGN);
    bench::Child child16, child64;
    bench::Turns turns16;
    bench::Turns turns64;
    if (turns16.ok() && turns64.ok()) {
      options.matchSize = 16;
      child16 = bench::StartChild(options, FightInTurns(turns16, true), [&] {
        turns16.InChild();
        turns64.Forget();
      });
      turns16.Started();
      options.matchSize = 64;
      child64 = bench::StartChild(options, FightInTurns(turns64, false), [&] {
        turns64.InChild();
        turns16.Forget();
        if (child16.out >= 0) ::close(child16.out);
      });
      turns64.Started();
      bool flown = turns16.AwaitReady() && turns64.AwaitReady();
      for (int turn = 0; flown && turn < kTurns; ++turn) {
        flown = turns16.Give() && turns64.Give();
      }
      if (flown) turns16.Give();  // the draws
    }
    // No more turns: a child still waiting for one reads that and ends.
    turns16.Forget();
    turns64.Forget();
    measured[16] = Parse(bench::Collect(child16));
    measured[64] = Parse(bench::Collect(child64));
  }
  return measured[aircraft];
}

void BM_FightFrame(benchmark::State& state) {
  const int aircraft = static_cast<int>(state.range(0));
  const Fight& fight = Fly(aircraft);
  const std::vector<double>& times = fight.times;
  if (times.size() != static_cast<std::size_t>(kFrames)) {
    state.SkipWithError("the fight did not start (see stderr)");
    return;
  }
  std::size_t i = 0;
  for (auto _ : state) state.SetIterationTime(times[i++ % times.size()]);
  const double median = bench::MedianMs(times);
  state.counters["median_ms"] = median;
  state.counters["aircraft"] = static_cast<double>(fight.aircraft);
  const double work = bench::MedianMs(fight.work);
  const double wait = bench::MedianMs(fight.wait);
  state.counters["work_ms"] = work;
  state.counters["wait_ms"] = wait;
  char goal[120];
  if (aircraft == 64) {
    const double base = bench::MedianMs(Fly(16).times);
    const double ratio = base > 0 ? median / base : 0;
    state.counters["x16"] = ratio;
    std::snprintf(goal, sizeof goal, "median %.3f ms = %.2fx the 16 (goal <= %.1fx)", median, ratio,
                  kGoal64Ratio);
  } else {
    std::snprintf(goal, sizeof goal, "median %.3f ms (goal <= %.2f ms in Release)", median,
                  kGoal16Ms);
  }
  char label[220];
  std::snprintf(label, sizeof label, "%s; of a frame: work %.3f, pacing wait %.3f (medians)", goal,
                work, wait);
  state.SetLabel(label);
}
BENCHMARK(BM_FightFrame)
    ->Arg(16)
    ->Arg(64)
    ->Iterations(kFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The window's draw of the 16-aircraft fight at 1280 x 720 on one core: the
// 3-D view, the image effects and the HUD.
void BM_FightDraw(benchmark::State& state) {
  const Fight& fight = Fly(16);
  if (fight.draws.size() != static_cast<std::size_t>(kDraws)) {
    state.SkipWithError("the fight did not start (see stderr)");
    return;
  }
  std::size_t i = 0;
  for (auto _ : state) state.SetIterationTime(fight.draws[i++ % fight.draws.size()]);
  const double median = bench::MedianMs(fight.draws);
  state.counters["median_ms"] = median;
  char label[120];
  std::snprintf(label, sizeof label, "median %.3f ms (goal <= %.1f ms)", median, kGoalDrawMs);
  state.SetLabel(label);
}
BENCHMARK(BM_FightDraw)->Iterations(kDraws)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
