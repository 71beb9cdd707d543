#pragma once
// Runs https_file_server.py with a certificate for 127.0.0.1 made at test
// time, serving the files of a fresh folder. Every wait is bounded.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/engine/platform/temp_folder.h"

extern char** environ;

namespace aero::test {

class HttpsFileServer {
 public:
  ~HttpsFileServer() { Stop(); }

  // False (with a reason) when the server could not start.
  bool Start(std::string* error) {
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
    const std::string script =
        (std::filesystem::path(__FILE__).parent_path() / "https_file_server.py").string();
    const std::string folder = files_.str();
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) {
      *error = "no pipe";
      return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    const char* argv[] = {"/usr/bin/python3", script.c_str(), cert.c_str(),
                          key.c_str(),        folder.c_str(), nullptr};
    const int spawned =
        posix_spawn(&pid_, argv[0], &actions, nullptr, const_cast<char**>(argv), environ);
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
      char buffer[128];
      const ssize_t n = ::read(out[0], buffer, sizeof buffer);
      if (n <= 0) break;
      line.append(buffer, static_cast<size_t>(n));
    }
    ::close(out[0]);
    if (std::sscanf(line.c_str(), "PORTS %d %d", &port, &refusedPort) != 2) {
      *error = "the file server did not start: " + line;
      return false;
    }
    return true;
  }

  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

  // Serves `body` at /PATH.
  void Put(const std::string& path, const std::string& body) {
    const std::filesystem::path file = files_.path() / path;
    std::filesystem::create_directories(file.parent_path());
    eng::test::WriteText(file, body);
  }
  std::string Url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(port) + "/" + path;
  }

  std::string caFile;
  int port = 0;
  int refusedPort = 0;

 private:
  eng::test::TempFolder keys_;
  eng::test::TempFolder files_;
  pid_t pid_ = -1;
};

}  // namespace aero::test
