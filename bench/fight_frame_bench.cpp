// The real client's fight frame: the headless client, built as main() builds
// it, takes the guest road into the lobby and a quick match against the
// in-process stand-in server filled with computer pilots, then flies under
// the battle HUD (readouts, radar, markers, bullets, the pilots all running).
// Each fight runs in a child process of its own (the client's services are
// process-wide), which measures the main thread's CPU time of each frame and
// hands the figures back; every benchmark iteration is one such frame.
// Figures: the median frame of a 16- and a 64-aircraft fight, against their
// goals (16: at most 0.25 ms in a Release build; 64: at most 4.5x the 16).
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/client_app.h"
#include "engine/host/driver/driver_options.h"
#include "engine/host/driver/script_driver.h"
#include "engine/host/headless_host.h"
#include "engine/platform/app.h"
#include "shell/panel_mgr.h"
#include "tools/devserver/dev_server.h"

namespace {

constexpr int kFrames = 640;
constexpr double kGoal16Ms = 0.25;
constexpr double kGoal64Ratio = 4.5;

// Guest registration, login, the lobby, a quick match, and the fight's start.
constexpr const char* kRoadIntoTheFight = R"(
  wait-open LoginPanel 5
  click LoginPanel/OnlineBtn
  wait-active LoginPanel/OnlineOptionList 10
  click LoginPanel/OnlineOptionList/KeyRegisterBtn
  wait-open TipPanel 10
  click TipPanel/AffirmBtn
  click LoginPanel/OnlineOptionList/LoginBtn
  click LoginPanel/LoginPage/LoginGameBtn
  wait-active LoginPanel/JoinGameBtn 10
  click LoginPanel/JoinGameBtn
  wait-open MainPanel 10
  click MainPanel/MatchBtn1
  wait-active MainPanel/CancelBtn 10
  wait-open ControlPanel 30
)";

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The child's whole life: a fight of `aircraft`, its frame times written to
// `out` (one line each, seconds); exits non-zero when the road fails.
[[noreturn]] void FlyAndMeasure(int aircraft, int out) {
  char pattern[] = "/tmp/fight-bench-XXXXXX";
  const char* folder = mkdtemp(pattern);
  if (!folder) std::_Exit(3);
  const std::filesystem::path data(folder);

  aero::devserver::DevOptions serverOptions;
  serverOptions.balancePort = 0;
  serverOptions.logicPort = 0;
  serverOptions.accountsFile = data / "accounts.tsv";
  serverOptions.matchSize = aircraft;
  serverOptions.matchWait = 0;
  serverOptions.fightSeconds = 3600;
  aero::devserver::DevServer server(serverOptions,
                                    {[](std::string_view) {}, [](std::string_view) {}});
  std::string error;
  if (!server.Open(error)) std::_Exit(4);
  std::thread serverThread([&server] { server.Run(); });

  const std::string balance = "127.0.0.1:" + std::to_string(server.BalancePort());
  const std::string dataDir = (data / "client").string();
  const std::string assets = std::string(AEROLARK_SOURCE_DIR) + "/assets";
  const std::vector<std::string> words = {"fight_frame_bench",
                                          "--headless",
                                          "--dt",
                                          "0.0166667",
                                          "--data-dir",
                                          dataDir,
                                          "--assets",
                                          assets,
                                          "--balance",
                                          balance,
                                          "--address-list",
                                          "https://127.0.0.1:1/LarkAddress/AddressText.txt"};
  std::vector<const char*> argv;
  for (const std::string& w : words) argv.push_back(w.c_str());
  eng::DriverOptions options;
  if (!eng::ParseDriverOptions(static_cast<int>(argv.size()), argv.data(), options, error)) {
    std::_Exit(5);
  }
  const std::vector<std::string_view> args(words.begin() + 1, words.end());
  aero::ClientSettings settings;
  if (!aero::ApplyClientOptions(options, args, settings, error)) std::_Exit(6);
  eng::App::SetScreenSize(1280, 720);

  int code = 0;
  {
    eng::Scene scene;
    eng::HeadlessHost host(scene, {.dt = options.dt, .paced = true});
    aero::BuildClient(scene, host.loop(), settings);
    std::ostringstream said;
    eng::ScriptDriver driver(host, said);
    driver.SetPanelResolver(aero::OpenPanelSkin);
    const eng::ScriptResult road = driver.RunText(kRoadIntoTheFight);
    if (road.exitCode != 0) {
      std::fprintf(stderr, "fight_frame_bench: %s\n", road.message.c_str());
      code = 7;
    } else {
      host.RunFrames(60 * 8);  // the countdown and the take-off
      // The first line: the aircraft in the fight.
      std::string lines = std::to_string(scene.FindAllByTag("Player").size()) + "\n";
      for (int i = 0; i < kFrames; ++i) {
        const double start = ThreadSeconds();
        host.Step();
        lines += std::to_string(ThreadSeconds() - start) + "\n";
      }
      if (::write(out, lines.data(), lines.size()) != static_cast<ssize_t>(lines.size())) code = 8;
    }
    host.Finish();
  }
  server.Stop();
  serverThread.join();
  std::error_code ignored;
  std::filesystem::remove_all(data, ignored);
  std::_Exit(code);
}

struct Fight {
  std::size_t aircraft = 0;  // as counted in the client's scene
  std::vector<double> times;
};

// The frame times of a fight of `aircraft`, measured once per process.
const Fight& Fly(int aircraft) {
  static std::map<int, Fight> measured;
  auto it = measured.find(aircraft);
  if (it != measured.end()) return it->second;
  Fight& fight = measured[aircraft];
  std::vector<double>& times = fight.times;
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return fight;
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    FlyAndMeasure(aircraft, pipeEnds[1]);
  }
  ::close(pipeEnds[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  ::close(pipeEnds[0]);
  int status = 0;
  if (child > 0) ::waitpid(child, &status, 0);
  std::istringstream lines(text);
  lines >> fight.aircraft;
  for (double t; lines >> t;) times.push_back(t);
  return fight;
}

double MedianMs(std::vector<double> times) {
  if (times.empty()) return 0;
  std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
  return times[times.size() / 2] * 1e3;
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
  const double median = MedianMs(times);
  state.counters["median_ms"] = median;
  state.counters["aircraft"] = static_cast<double>(fight.aircraft);
  char label[160];
  if (aircraft == 64) {
    const double base = MedianMs(Fly(16).times);
    const double ratio = base > 0 ? median / base : 0;
    state.counters["x16"] = ratio;
    std::snprintf(label, sizeof label, "median %.3f ms = %.2fx the 16 (goal <= %.1fx)", median,
                  ratio, kGoal64Ratio);
  } else {
    std::snprintf(label, sizeof label, "median %.3f ms (goal <= %.2f ms in Release)", median,
                  kGoal16Ms);
  }
  state.SetLabel(label);
}
BENCHMARK(BM_FightFrame)
    ->Arg(16)
    ->Arg(64)
    ->Iterations(kFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
