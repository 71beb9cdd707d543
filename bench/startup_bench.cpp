// Start-up of the real client program: each iteration starts the built
// client binary headless and paced, as scripts/run does (a fresh data folder,
// the stand-in server's balance port, its address list over HTTPS and the
// certificate to trust), and measures the wall time from the start of the
// process until its script says the login panel is open (after the frame
// that opened it), for a first start (a new data folder) and a later one.
// The stand-in runs in this process. Figure: the median, against the goal
// of 25 ms. AEROLARK_BENCH_CLIENT=PROGRAM measures another
// build of the client instead.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tools/devserver/dev_server.h"

extern char** environ;

namespace {

constexpr double kGoalMs = 25;
constexpr int kRuns = 40;
constexpr const char* kOpenLine = "login panel open";

// The built client, or the one AEROLARK_BENCH_CLIENT names (to compare builds).
std::string ClientProgram() {
  const char* other = std::getenv("AEROLARK_BENCH_CLIENT");
  return other && *other ? other : AEROLARK_CLIENT;
}

// The stand-in server and the files every run shares, made once.
class Stage {
 public:
  static Stage& Get() {
    static Stage stage;
    return stage;
  }
  bool ready() const { return ready_; }
  const std::string& error() const { return error_; }

  // Starts the client, reads its output until the open line; the seconds
  // from the spawn until then, or a negative figure when the run failed. A
  // first start gets a data folder of its own; a later one shares a folder
  // that earlier starts filled.
  double RunOnce(int run, bool firstStart) {
    const std::filesystem::path data =
        folder_ / (firstStart ? "client-" + std::to_string(run) : std::string("client-kept"));
    const std::filesystem::path errors = folder_ / "client.err";
    const std::vector<std::string> words = {
        ClientProgram(),  "--headless",
        "--script",       (folder_ / "open.script").string(),
        "--data-dir",     data.string(),
        "--assets",       std::string(AEROLARK_SOURCE_DIR) + "/assets",
        "--balance",      "127.0.0.1:" + std::to_string(server_->BalancePort()),
        "--address-list", addressList_,
        "--ca-file",      cert_.string()};
    std::vector<char*> argv;
    for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = 0;
    const auto start = std::chrono::steady_clock::now();
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (spawned != 0) {
      ::close(ends[0]);
      error_ = std::string("cannot start ") + argv[0];
      return -1;
    }
    std::string out;
    double seconds = -1;
    char buffer[4096];
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;) {
      out.append(buffer, static_cast<std::size_t>(n));
      if (seconds < 0 && out.find(kOpenLine) != std::string::npos) {
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      }
    }
    ::close(ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    std::error_code ignored;
    if (firstStart) std::filesystem::remove_all(data, ignored);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || seconds < 0) {
      std::ifstream said(errors);
      error_ = "the client failed: " + out + std::string(std::istreambuf_iterator<char>(said), {});
      return -1;
    }
    return seconds;
  }

  ~Stage() {
    if (server_) server_->Stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

 private:
  Stage() {
    char pattern[] = "/tmp/startup-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
      error_ = "no temporary folder";
      return;
    }
    folder_ = pattern;
    cert_ = folder_ / "devserver-cert.pem";
    std::ofstream(folder_ / "open.script")
        << "wait-open LoginPanel 5\necho \"" << kOpenLine << "\"\nquit\n";
    aero::devserver::DevOptions options;
    options.balancePort = 0;
    options.logicPort = 0;
    options.addressListPort = 0;
    options.addressListCert = cert_;
    options.accountsFile = folder_ / "accounts.tsv";
    server_ = std::make_unique<aero::devserver::DevServer>(
        options, aero::devserver::DevOutput{[](std::string_view) {}, [](std::string_view) {}});
    if (!server_->Open(error_)) return;
    thread_ = std::thread([this] { server_->Run(); });
    addressList_ = "https://127.0.0.1:" + std::to_string(server_->AddressListPort()) +
                   "/LarkAddress/AddressText.txt";
    ready_ = true;
  }

  std::filesystem::path folder_;
  std::filesystem::path cert_;
  std::string addressList_;
  std::unique_ptr<aero::devserver::DevServer> server_;
  std::thread thread_;
  bool ready_ = false;
  std::string error_;
};

// Argument 1: a first start (a new device: the defaults are stored); 0: a
// later one (the data folder of an earlier start).
void BM_StartUpToLoginPanel(benchmark::State& state) {
  Stage& stage = Stage::Get();
  if (!stage.ready()) {
    state.SkipWithError(stage.error().c_str());
    return;
  }
  const bool firstStart = state.range(0) != 0;
  if (!firstStart && stage.RunOnce(0, false) < 0) {  // fills the shared folder
    state.SkipWithError(stage.error().c_str());
    return;
  }
  std::vector<double> times;
  int run = 0;
  for (auto _ : state) {
    const double seconds = stage.RunOnce(run++, firstStart);
    if (seconds < 0) {
      state.SkipWithError(stage.error().c_str());
      return;
    }
    times.push_back(seconds);
    state.SetIterationTime(seconds);
  }
  std::sort(times.begin(), times.end());
  const double median = times[times.size() / 2] * 1e3;
  state.counters["median_ms"] = median;
  state.counters["min_ms"] = times.front() * 1e3;
  state.counters["max_ms"] = times.back() * 1e3;
  char label[120];
  std::snprintf(label, sizeof label, "%s start: median %.1f ms (goal < %.0f ms)",
                firstStart ? "first" : "later", median, kGoalMs);
  state.SetLabel(label);
}
BENCHMARK(BM_StartUpToLoginPanel)
    ->Arg(1)
    ->Arg(0)
    ->Iterations(kRuns)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
