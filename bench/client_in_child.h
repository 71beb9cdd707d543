#pragma once
// The real client, built as main() builds it, headless and paced, against
// the stand-in server in the same process, run in a child process of its own
// (the client's services are process-wide, so each run starts clean). The
// child hands its figures back as text. Also the main thread's CPU clock and
// the median, which the benchmarks that use it report.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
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

namespace bench {

// A new guest from the start screen into the lobby.
inline constexpr const char* kRoadIntoTheLobby = R"(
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
)";

inline double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Main-thread CPU seconds of each of `frames` frames.
inline std::vector<double> TimeFrames(eng::HeadlessHost& host, int frames) {
  std::vector<double> times;
  times.reserve(static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    const double start = ThreadSeconds();
    host.Step();
    times.push_back(ThreadSeconds() - start);
  }
  return times;
}

// The same frames, each split into the frame's own work and the wait that
// paces it to wall time, on the main thread's CPU clock. The host's paced
// step is done here in its two halves (the frame unpaced, then the same
// sleep to at least dt after the frame began), so work + wait is what
// TimeFrames measures. The wait is the kernel's cost of sleeping and waking.
struct FrameSplit {
  std::vector<double> work, wait;
};
inline FrameSplit TimeFramesSplit(eng::HeadlessHost& host, int frames) {
  FrameSplit split;
  split.work.reserve(static_cast<std::size_t>(frames));
  split.wait.reserve(static_cast<std::size_t>(frames));
  host.SetPaced(false);
  for (int i = 0; i < frames; ++i) {
    const auto begin = std::chrono::steady_clock::now();
    const double start = ThreadSeconds();
    host.Step();
    const double worked = ThreadSeconds();
    std::this_thread::sleep_until(begin + std::chrono::duration<double>(host.frameTime()));
    split.work.push_back(worked - start);
    split.wait.push_back(ThreadSeconds() - worked);
  }
  host.SetPaced(true);
  return split;
}

inline double MedianMs(std::vector<double> times) {
  if (times.empty()) return 0;
  std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
  return times[times.size() / 2] * 1e3;
}

// What the child does once the client runs: false when its road failed;
// `out` is handed back to the parent.
using ClientWork =
    std::function<bool(eng::Scene&, eng::HeadlessHost&, eng::ScriptDriver&, std::string& out)>;

[[noreturn]] inline void RunClient(aero::devserver::DevOptions serverOptions,
                                   const ClientWork& work, int out) {
  char pattern[] = "/tmp/client-bench-XXXXXX";
  const char* folder = mkdtemp(pattern);
  if (!folder) std::_Exit(3);
  const std::filesystem::path data(folder);
  serverOptions.balancePort = 0;
  serverOptions.logicPort = 0;
  serverOptions.accountsFile = data / "accounts.tsv";
  aero::devserver::DevServer server(serverOptions,
                                    {[](std::string_view) {}, [](std::string_view) {}});
  std::string error;
  if (!server.Open(error)) std::_Exit(4);
  std::thread serverThread([&server] { server.Run(); });

  const std::string balance = "127.0.0.1:" + std::to_string(server.BalancePort());
  const std::string dataDir = (data / "client").string();
  const std::string assets = std::string(AEROLARK_SOURCE_DIR) + "/assets";
  const std::vector<std::string> words = {
      "bench",     "--headless",     "--dt",
      "0.0166667", "--data-dir",     dataDir,
      "--assets",  assets,           "--balance",
      balance,     "--address-list", "https://127.0.0.1:1/LarkAddress/AddressText.txt"};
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
    std::string text;
    if (!work(scene, host, driver, text)) {
      code = 7;
    } else if (::write(out, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
      code = 8;
    }
    host.Finish();
  }
  server.Stop();
  serverThread.join();
  std::error_code ignored;
  std::filesystem::remove_all(data, ignored);
  std::_Exit(code);
}

// A client started in a child process: its pid and the pipe it hands its
// figures back on.
struct Child {
  pid_t pid = -1;
  int out = -1;
};

// Starts `work` in a child process; `inChild` runs there first (to close what
// the child must not hold).
inline Child StartChild(const aero::devserver::DevOptions& serverOptions, const ClientWork& work,
                        const std::function<void()>& inChild = {}) {
  int ends[2];
  if (::pipe(ends) != 0) return {};
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(ends[0]);
    if (inChild) inChild();
    RunClient(serverOptions, work, ends[1]);
  }
  ::close(ends[1]);
  if (pid < 0) {
    ::close(ends[0]);
    return {};
  }
  return {pid, ends[0]};
}

// What a started child handed over once it has ended (empty when it failed).
inline std::string Collect(const Child& child) {
  if (child.pid < 0) return {};
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(child.out, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  ::close(child.out);
  int status = 0;
  ::waitpid(child.pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : std::string();
}

// Runs `work` in a child process and gives back what it handed over (empty
// when it failed).
inline std::string InChild(const aero::devserver::DevOptions& serverOptions,
                           const ClientWork& work) {
  return Collect(StartChild(serverOptions, work));
}

// Turns between children that measure one after another, so that their
// figures come from the same spells of a shared machine, whose memory is
// slower at some times than at others: while one measures, the others wait
// between two frames. Made before its child is started; the child takes its
// turns, the parent gives them. Each side closes the other's ends, so either
// sees the other end: a child whose parent stops giving turns, or a parent
// whose child died.
class Turns {
 public:
  Turns() { ok_ = ::pipe(go_) == 0 && ::pipe(done_) == 0; }
  Turns(const Turns&) = delete;
  Turns& operator=(const Turns&) = delete;
  ~Turns() { Forget(); }

  // The child's side. InChild: first thing in the child. Ready: its road is
  // done and it waits for its first turn. Wait: until it is given a turn
  // (false once the parent gives no more). End: the turn goes back.
  void InChild() { Close(go_[1], done_[0]); }
  void Ready() { End(); }
  bool Wait() {
    char c = 0;
    return ::read(go_[0], &c, 1) == 1;
  }
  void End() {
    const char c = 1;
    if (::write(done_[1], &c, 1) != 1) std::_Exit(9);
  }

  // The parent's side. Started: once the child is started. AwaitReady: until
  // the child is ready. Give: one turn of the child, to its end. Both are
  // false when the child ended first. Forget (below): no more turns.
  void Started() { Close(go_[0], done_[1]); }
  bool AwaitReady() { return Back(); }
  bool Give() {
    const char c = 1;
    return ::write(go_[1], &c, 1) == 1 && Back();
  }
  bool ok() const { return ok_; }

  // Closes every end held here: in the parent once it gives no more turns,
  // and in a child that is not this one's.
  void Forget() {
    Close(go_[0], go_[1]);
    Close(done_[0], done_[1]);
  }

 private:
  static void Close(int& a, int& b) {
    for (int* fd : {&a, &b}) {
      if (*fd >= 0) ::close(*fd);
      *fd = -1;
    }
  }
  bool Back() {
    char c = 0;
    return ::read(done_[0], &c, 1) == 1;
  }
  int go_[2] = {-1, -1};
  int done_[2] = {-1, -1};
  bool ok_ = false;
};

}  // namespace bench
