#pragma once
// Helpers of the window tests: finding a program on PATH, child processes
// with a bounded wait (stopped when the test ends early), and a private Xvfb
// display that picks its own free display number.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace eng::test {

inline std::optional<std::string> FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    const std::size_t end = std::min(dirs.find(':', start), dirs.size());
    const std::string candidate = dirs.substr(start, end - start) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return std::nullopt;
}

// A child process whose stdout can be captured; stderr goes to /dev/null.
struct Child {
  pid_t pid = -1;
  int out = -1;  // read end of its stdout, or -1

  Child() = default;
  Child(Child&& other) noexcept
      : pid(std::exchange(other.pid, -1)), out(std::exchange(other.out, -1)) {}
  Child& operator=(Child&& other) noexcept {
    std::swap(pid, other.pid);
    std::swap(out, other.out);
    return *this;
  }
  // A child still running when the test ends (a failed check) is stopped.
  ~Child() {
    Kill();
    if (out >= 0) ::close(out);
  }

  static Child Spawn(const std::vector<std::string>& args, bool captureOut, int keepFd = -1) {
    Child c;
    int pipeFds[2] = {-1, -1};
    if (captureOut && ::pipe(pipeFds) != 0) return c;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (captureOut) {
      posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
      posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    } else if (keepFd != 1) {
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    }
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (posix_spawn(&c.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) c.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    if (captureOut) {
      ::close(pipeFds[1]);
      c.out = pipeFds[0];
    }
    return c;
  }

  // The exit status once the child has ended, nothing while it runs.
  std::optional<int> Poll() {
    if (pid <= 0) return -1;
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) != pid) return std::nullopt;
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Waits at most `seconds`; kills the child if it is still running then.
  int Wait(double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (auto status = Poll()) return *status;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Kill();
    return -1;
  }

  // Reads its stdout to the end (bounded by `seconds`).
  std::string ReadAll(double seconds) {
    std::string text;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (out >= 0 && std::chrono::steady_clock::now() < end) {
      pollfd p{out, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      char buffer[256];
      const ssize_t n = ::read(out, buffer, sizeof buffer);
      if (n <= 0) break;
      text.append(buffer, std::size_t(n));
    }
    if (out >= 0) ::close(out);
    out = -1;
    return text;
  }

  void Kill() {
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
  }
};

// A private X server: Xvfb picks a free display number and tells it through a pipe.
class VirtualDisplay {
 public:
  // `screen` is the X screen's size and depth, as "1024x768x24".
  bool Start(const std::string& xvfb, std::string& error,
             const std::string& screen = "1024x768x24") {
    int fds[2];
    if (::pipe(fds) != 0) {
      error = "pipe failed";
      return false;
    }
    server_ = Child::Spawn({xvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0", screen,
                            "-nolisten", "tcp", "-noreset"},
                           false);
    ::close(fds[1]);
    std::string number;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
      pollfd p{fds[0], POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char c;
      if (::read(fds[0], &c, 1) != 1) break;
      number += c;
    }
    ::close(fds[0]);
    if (number.empty() || number.back() != '\n') {
      error = "Xvfb did not report a display";
      server_.Kill();
      return false;
    }
    number.pop_back();
    display_ = ":" + number;
    return true;
  }
  ~VirtualDisplay() {
    if (server_.pid <= 0) return;
    ::kill(server_.pid, SIGTERM);
    if (server_.Wait(5) < 0) server_.Kill();
  }
  const std::string& display() const { return display_; }

 private:
  Child server_;
  std::string display_;
};

// Points DISPLAY at a display (and clears WAYLAND_DISPLAY) while it lives, and
// puts the old DISPLAY back when it goes, also when a test stops early.
class DisplayScope {
 public:
  explicit DisplayScope(const std::string& display) {
    const char* saved = std::getenv("DISPLAY");
    if (saved) saved_ = saved;
    ::setenv("DISPLAY", display.c_str(), 1);
    ::unsetenv("WAYLAND_DISPLAY");
  }
  DisplayScope(const DisplayScope&) = delete;
  DisplayScope& operator=(const DisplayScope&) = delete;
  ~DisplayScope() {
    if (saved_) {
      ::setenv("DISPLAY", saved_->c_str(), 1);
    } else {
      ::unsetenv("DISPLAY");
    }
  }

 private:
  std::optional<std::string> saved_;
};

}  // namespace eng::test
