#pragma once
// The tests' local HTTPS server: tests/support/https_server.py run by
// /usr/bin/python3 with a throw-away certificate for 127.0.0.1 made at test
// time by tests/support/make_cert.sh. It serves either its routes (see the
// script) or the files put into a fresh folder, and also opens a plain HTTP
// port, a silent port and a refusing port. Every wait is bounded; the server
// is killed on Stop or destruction.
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
#include <vector>

#include "tests/support/source_dir.h"
#include "tests/support/temp_folder.h"

extern char** environ;

namespace eng::test {

class HttpsServer {
 public:
  enum class Serves { Routes, Files };

  ~HttpsServer() { Stop(); }

  // False (with a reason) when the server could not start.
  bool Start(Serves serves, std::string* error) {
    const std::filesystem::path support = SourceDir() / "tests" / "support";
    const std::string cert = (keys_.path() / "cert.pem").string();
    const std::string key = (keys_.path() / "key.pem").string();
    const std::string make =
        "sh '" + (support / "make_cert.sh").string() + "' '" + key + "' '" + cert + "'";
    if (std::system(make.c_str()) != 0) {
      *error = "openssl could not make a certificate";
      return false;
    }
    caFile = cert;
    const std::string script = (support / "https_server.py").string();
    std::vector<std::string> args = {"/usr/bin/python3", script, cert, key};
    if (serves == Serves::Files) args.push_back(files_.str());
    const std::string line = Spawn(args, error);
    if (line.empty()) return false;
    if (std::sscanf(line.c_str(), "PORTS %d %d %d %d", &https, &http, &silent, &refused) != 4) {
      *error = "the HTTPS server did not start: " + line;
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

  // Serves `body` at /PATH (file mode).
  void Put(const std::string& path, const std::string& body) {
    const std::filesystem::path file = files_.path() / path;
    std::filesystem::create_directories(file.parent_path());
    WriteText(file, body);
  }

  // Addresses on the HTTPS and the plain port; `path` starts with "/".
  std::string Https(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(https) + path;
  }
  std::string Http(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(http) + path;
  }

  std::string caFile;  // the certificate to trust
  int https = 0, http = 0, silent = 0, refused = 0;

 private:
  // Starts `args` with its output on a pipe; the first line it prints, or
  // empty (with a reason).
  std::string Spawn(const std::vector<std::string>& args, std::string* error) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) {
      *error = "no pipe";
      return {};
    }
    std::vector<const char*> argv;
    for (const std::string& arg : args) argv.push_back(arg.c_str());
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
      *error = "cannot start " + args[0];
      return {};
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
    if (line.empty()) *error = "the HTTPS server printed nothing";
    return line;
  }

  TempFolder keys_;
  TempFolder files_;
  pid_t pid_ = -1;
};

}  // namespace eng::test
