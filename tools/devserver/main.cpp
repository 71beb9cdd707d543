// aerolark-devserver: runs the stand-in game server until SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "tools/devserver/dev_options.h"
#include "tools/devserver/dev_server.h"

namespace {

// Non-null only from the moment main's server has opened until Run has returned; OnSignal ignores
// signals outside that span.
aero::devserver::DevServer* g_server = nullptr;

void OnSignal(int) {
  if (g_server) g_server->Stop();
}

// A string_view need not end in a null byte, so the length is passed explicitly. The flush makes a
// line appear at once even when the stream is a pipe or a file.
void PrintLine(std::FILE* stream, std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stream);
  std::fputc('\n', stream);
  std::fflush(stream);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace aero::devserver;
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const ParsedOptions parsed = ParseDevOptions(args);
  if (parsed.help) {
    std::fputs(DevUsage().c_str(), stdout);
    return 0;
  }
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "aerolark-devserver: %s\n(see --help)\n", parsed.error.c_str());
    return 2;
  }

  DevServer server(parsed.options, {[](std::string_view line) { PrintLine(stdout, line); },
                                    [](std::string_view line) { PrintLine(stderr, line); }});
  std::string error;
  if (!server.Open(error)) {
    std::fprintf(stderr, "aerolark-devserver: %s\n", error.c_str());
    return 1;
  }
  // Set before the handlers are installed, so that the first signal already finds a server to
  // stop.
  g_server = &server;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  // Without this, writing to a connection whose peer has gone would end the process instead of
  // failing with EPIPE.
  std::signal(SIGPIPE, SIG_IGN);

  server.Warn("devserver: a development stand-in, not a game server; accounts in " +
              parsed.options.accountsFile.string());
  server.Say(server.PortLine());
  server.Run();
  g_server = nullptr;
  server.Warn("devserver: stopped");
  return 0;
}
