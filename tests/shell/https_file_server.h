#pragma once
// Runs https_file_server.py with a certificate for 127.0.0.1 made at test
// time, serving the files of a fresh folder. Every wait is bounded.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/engine/platform/temp_folder.h"
#include "tests/engine/platform/tls_script_server.h"
#include "tests/support/source_tree.h"

namespace aero::test {

class HttpsFileServer {
 public:
  // False (with a reason) when the server could not start.
  bool Start(std::string* error) {
    const std::string script =
        (aero::test::SourceTree() / "tests/shell/https_file_server.py").string();
    std::string line;
    if (!server_.Start(script, {files_.str()}, &line, error)) return false;
    caFile = server_.caFile;
    if (std::sscanf(line.c_str(), "PORTS %d %d", &port, &refusedPort) != 2) {
      *error = "the file server did not start: " + line;
      return false;
    }
    return true;
  }
  void Stop() { server_.Stop(); }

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
  eng::test::TempFolder files_;
  eng::test::TlsScriptServer server_;
};

}  // namespace aero::test
