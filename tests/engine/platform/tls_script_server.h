#pragma once
// Runs a Python test server script (/usr/bin/python3) with a throw-away
// certificate for 127.0.0.1 made at test time, and hands back the first line
// the script prints (its ports). Every wait is bounded; the server is killed
// on Stop or destruction.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/engine/platform/temp_folder.h"

extern char** environ;

namespace eng::test {

class TlsScriptServer {
 public:
  ~TlsScriptServer() { Stop(); }

  // Starts `script` with the certificate file, the key file and `extra`
  // arguments; false (with a reason) when it could not start.
  bool Start(const std::string& script, const std::vector<std::string>& extra,
             std::string* firstLine, std::string* error) {
    const std::string cert = (keys_.path() / "cert.pem").string();
    const std::string key = (keys_.path() / "key.pem").string();
    const std::string make =
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2"
        " -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout '" +
        key + "' -out '" + cert + "' >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) {
      *error = "openssl could not make a certificate";
      return false;
    }
    caFile = cert;
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) {
      *error = "no pipe";
      return false;
    }
    std::vector<const char*> argv = {"/usr/bin/python3", script.c_str(), cert.c_str(), key.c_str()};
    for (const std::string& arg : extra) argv.push_back(arg.c_str());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    const int spawned =
        posix_spawn(&pid_, argv[0], &actions, nullptr, const_cast<char**>(argv.data()), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
      ::close(out[0]);
      pid_ = -1;
      *error = "cannot start /usr/bin/python3";
      return false;
    }
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd p{out[0], POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char buffer[256];
      const ssize_t n = ::read(out[0], buffer, sizeof buffer);
      if (n <= 0) break;
      line.append(buffer, static_cast<size_t>(n));
    }
    ::close(out[0]);
    *firstLine = line;
    return true;
  }

  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

  std::string caFile;

 private:
  TempFolder keys_;
  pid_t pid_ = -1;
};

}  // namespace eng::test
