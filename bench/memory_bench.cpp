// The client's memory: the high-water mark of resident memory (VmHWM) of a
// child process that runs the real headless client, paced, against the
// in-process stand-in server along one road, read from /proc/self/status at
// the road's end. Roads: the demo road (start screen, guest registration and
// its screenshot, lobby, quick match, fight, result screen, lobby again; the
// stand-in as the demo runs it), and a quick match into a 16- and a
// 64-aircraft fight flown for a while. Each figure is printed beside its goal
// (24, 28 and 32 MiB). Beside them, the demo road as scripts/run takes it:
// the client program (with what it loads for a window and sound) against the
// stand-in program, each a process of its own, the client fetching the
// address list over HTTPS; its figure is the client process's peak resident
// memory. With MEMORY_BENCH_STEPS set, the child also prints the
// resident memory (anonymous and file-backed), the heap in use and the
// high-water mark after every line of its road to stderr, to show where the
// peak comes and what it is made of; for the client program, a line each time
// its high-water mark rises, with the last step it printed.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>

#include "bench/client_in_child.h"

namespace {

constexpr double kGoalDemoMiB = 24;
constexpr double kGoal16MiB = 28;
constexpr double kGoal64MiB = 32;

constexpr const char* kQuickMatch = R"(
  click MainPanel/MatchBtn1
  wait-active MainPanel/CancelBtn 10
  wait-open ControlPanel 30
)";

// A field of /proc/<process>/status in MiB ("VmHWM", "VmRSS"); 0 when absent.
double StatusMiB(std::string_view field, const std::string& process = "self") {
  std::ifstream status("/proc/" + process + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.compare(0, field.size(), field) == 0 && line.size() > field.size() &&
        line[field.size()] == ':') {
      return std::atof(line.c_str() + field.size() + 1) / 1024.0;  // kB
    }
  }
  return 0;
}

// Runs the script a line at a time; false (with the failing line on stderr)
// when one fails.
bool RunRoad(eng::ScriptDriver& driver, std::string_view script) {
  const bool steps = std::getenv("MEMORY_BENCH_STEPS") != nullptr;
  std::istringstream lines{std::string(script)};
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    ++number;
    const eng::DriverStatus status = driver.RunLine(line);
    if (!status) {
      std::fprintf(stderr, "memory_bench: line %d: %s: %s\n", number, line.c_str(),
                   status.message.c_str());
      return false;
    }
    if (steps && line.find_first_not_of(" \t") != std::string::npos) {
      const struct mallinfo2 heap = mallinfo2();
      std::fprintf(stderr, "  rss %6.1f (anon %6.1f, files %6.1f) heap %6.1f hwm %6.1f MiB  %s\n",
                   StatusMiB("VmRSS"), StatusMiB("RssAnon"), StatusMiB("RssFile"),
                   static_cast<double>(heap.uordblks + heap.hblkhd) / (1024.0 * 1024.0),
                   StatusMiB("VmHWM"), line.c_str());
    }
    if (driver.finished()) break;
  }
  return true;
}

std::string DemoScript() {
  std::ifstream file(std::string(AEROLARK_SOURCE_DIR) + "/scripts/demo.script");
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The high-water mark in MiB at the end of a road, measured once per
// process: 0 is the demo road, otherwise a fight of that many aircraft.
double HighWater(int road) {
  static std::map<int, double> measured;
  if (auto it = measured.find(road); it != measured.end()) return it->second;
  aero::devserver::DevOptions options;
  std::string script;
  int flightFrames = 0;
  if (road == 0) {
    // As scripts/run starts the stand-in for the demo.
    options.fightSeconds = 6;
    options.matchSize = 3;
    options.matchWait = 1;
    script = DemoScript();
  } else {
    options.matchSize = road;
    options.matchWait = 0;
    options.fightSeconds = 3600;
    script = std::string(bench::kRoadIntoTheLobby) + kQuickMatch;
    flightFrames = 60 * 20;  // the countdown, the take-off and a while of the fight
  }
  const std::string text = bench::InChild(
      options,
      [&](eng::Scene&, eng::HeadlessHost& host, eng::ScriptDriver& driver, std::string& out) {
        if (!RunRoad(driver, script)) return false;
        if (flightFrames > 0) host.RunFrames(flightFrames);
        out = std::to_string(StatusMiB("VmHWM"));
        return true;
      });
  return measured[road] = text.empty() ? 0 : std::atof(text.c_str());
}

#if defined(AEROLARK_CLIENT_PROGRAM) && defined(AEROLARK_SERVER_PROGRAM)
// Starts `program` with `args`, its output to `out` (or nowhere); its pid.
pid_t Spawn(const char* program, const std::vector<std::string>& args, const std::string& out) {
  std::vector<char*> argv{const_cast<char*>(program)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int fd = ::open(out.empty() ? "/dev/null" : out.c_str(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::dup2(fd, 1);
      ::dup2(fd, 2);
    }
    ::execv(program, argv.data());
    std::_Exit(127);
  }
  return pid;
}

// The last line of the file `path` ("" when none).
std::string LastLine(const std::string& path) {
  std::ifstream file(path);
  std::string last;
  for (std::string line; std::getline(file, line);) {
    if (!line.empty()) last = line;
  }
  return last;
}

// Until the client ends, prints its resident memory (anonymous and
// file-backed) each time its high-water mark rose, beside the last line it
// printed (the demo's steps), to stderr. Leaves the client to be reaped.
void WatchClient(pid_t client, const std::string& said) {
  const std::string process = std::to_string(client);
  double shown = 0;
  siginfo_t info{};
  while (::waitid(P_PID, static_cast<id_t>(client), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == 0) {
    const double hwm = StatusMiB("VmHWM", process);
    if (hwm >= shown + 0.25) {
      shown = hwm;
      std::fprintf(stderr, "  rss %6.1f (anon %6.1f, files %6.1f) hwm %6.1f MiB  after: %s\n",
                   StatusMiB("VmRSS", process), StatusMiB("RssAnon", process),
                   StatusMiB("RssFile", process), hwm, LastLine(said).c_str());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// The client program's peak resident memory in MiB along the demo road,
// against the stand-in program started as scripts/run starts it; 0 when the
// road failed.
double ProgramHighWater() {
  char pattern[] = "/tmp/memory-bench-XXXXXX";
  const char* folder = ::mkdtemp(pattern);
  if (!folder) return 0;
  const std::filesystem::path data(folder);
  const std::string said = (data / "devserver.out").string();
  const bool steps = std::getenv("MEMORY_BENCH_STEPS") != nullptr;
  const std::string clientSaid = (data / "client.out").string();
  const std::string cert = (data / "devserver-cert.pem").string();
  const pid_t server =
      Spawn(AEROLARK_SERVER_PROGRAM,
            {"--balance-port", "0", "--logic-port", "0", "--accounts",
             (data / "accounts.tsv").string(), "--address-list-port", "0", "--address-list-cert",
             cert, "--fight-seconds", "6", "--match-size", "3", "--match-wait", "1"},
            said);
  std::string balance, addresses;
  for (int i = 0; i < 100 && addresses.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::ifstream file(said);
    for (std::string line; std::getline(file, line);) {
      if (line.rfind("devserver balance=", 0) != 0) continue;
      balance = line.substr(18, line.find(' ', 18) - 18);
      if (const std::size_t at = line.rfind(" addresses="); at != std::string::npos) {
        addresses = line.substr(at + 11);
      }
    }
  }
  double mib = 0;
  if (!addresses.empty()) {
    const pid_t client =
        Spawn(AEROLARK_CLIENT_PROGRAM,
              {"--balance", "127.0.0.1:" + balance, "--data-dir", (data / "client").string(),
               "--address-list", "https://127.0.0.1:" + addresses + "/LarkAddress/AddressText.txt",
               "--ca-file", cert, "--assets", std::string(AEROLARK_SOURCE_DIR) + "/assets",
               "--headless", "--script", std::string(AEROLARK_SOURCE_DIR) + "/scripts/demo.script"},
              steps ? clientSaid : std::string());
    int status = 0;
    rusage usage{};
    if (steps && client > 0) WatchClient(client, clientSaid);
    if (client > 0 && ::wait4(client, &status, 0, &usage) == client && WIFEXITED(status) &&
        WEXITSTATUS(status) == 0) {
      mib = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kB
    } else {
      std::fprintf(stderr, "memory_bench: the client program's demo road failed\n");
    }
  } else {
    std::fprintf(stderr, "memory_bench: the stand-in program did not start (%s)\n", said.c_str());
  }
  if (server > 0) {
    ::kill(server, SIGTERM);
    ::waitpid(server, nullptr, 0);
  }
  std::error_code ignored;
  std::filesystem::remove_all(data, ignored);
  return mib;
}

void BM_ProgramHighWater(benchmark::State& state) {
  const double mib = ProgramHighWater();
  for (auto _ : state) benchmark::DoNotOptimize(mib);
  if (mib <= 0) {
    state.SkipWithError("the road failed (see stderr)");
    return;
  }
  state.counters["VmHWM_MiB"] = mib;
  char label[160];
  std::snprintf(label, sizeof label,
                "demo road, client program: VmHWM %.1f MiB (goal < %.0f MiB)%s", mib, kGoalDemoMiB,
                mib < kGoalDemoMiB ? "" : " MISSED");
  state.SetLabel(label);
}
BENCHMARK(BM_ProgramHighWater)->Iterations(1);
#endif

void BM_HighWater(benchmark::State& state) {
  const int road = static_cast<int>(state.range(0));
  const double mib = HighWater(road);
  for (auto _ : state) benchmark::DoNotOptimize(mib);
  if (mib <= 0) {
    state.SkipWithError("the road failed (see stderr)");
    return;
  }
  const double goal = road == 0 ? kGoalDemoMiB : road <= 16 ? kGoal16MiB : kGoal64MiB;
  state.counters["VmHWM_MiB"] = mib;
  char label[160];
  std::snprintf(label, sizeof label, "%s: VmHWM %.1f MiB (goal < %.0f MiB)%s",
                road == 0    ? "demo road"
                : road <= 16 ? "16-aircraft fight"
                             : "64-aircraft fight",
                mib, goal, mib < goal ? "" : " MISSED");
  state.SetLabel(label);
}
BENCHMARK(BM_HighWater)->Arg(0)->Arg(16)->Arg(64)->Iterations(1);

}  // namespace
