// The client's entry point: reads the command line, builds the scene and runs
// it in a window when there is a display, headless otherwise (and always with
// --headless, where --script drives it like a player).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/client_app.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/host/driver/script_driver.h"
#include "engine/host/headless_host.h"
#include "engine/host/window/window_host.h"
#include "engine/platform/app.h"
#include "engine/render/screen_capture.h"
#include "shell/panel_mgr.h"

namespace {

int RunHeadless(const eng::DriverOptions& options, const aero::ClientSettings& settings) {
  eng::Scene scene;
  eng::HeadlessHost host(scene, {.dt = options.dt, .paced = options.paced});
  aero::BuildClient(scene, host.loop(), settings);
  if (options.script.empty()) {
    host.RunUntilQuit();
    return 0;
  }
  eng::ScriptDriver driver(host, std::cout);
  driver.SetPanelResolver(aero::OpenPanelSkin);
  driver.SetScreenshotHook([](const std::string& file, std::string& error) {
    if (eng::SaveScreenshotPng(file)) return true;
    error = "could not write " + file;
    return false;
  });
  const eng::ScriptResult result = driver.RunFile(options.script);
  if (result.exitCode != 0) std::cerr << result.message << '\n';
  host.Finish();
  return result.exitCode;
}

int RunWindow(const aero::ClientSettings& settings) {
  eng::Scene scene;
  eng::WindowHost host(scene);
  if (!host.open()) return 1;
  aero::BuildClient(scene, host.loop(), settings);
  host.RunUntilQuit();
  return 0;
}

// Empty when `path` is a regular file this process can read, else why not.
std::string ScriptFileProblem(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return "--script " + path + ": " + std::strerror(errno);
  if (!S_ISREG(info.st_mode)) return "--script " + path + ": not a regular file";
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return "--script " + path + ": " + std::strerror(errno);
  ::close(fd);
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  eng::DriverOptions options;
  std::string error;
  if (!eng::ParseDriverOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "%s\n\n%s", error.c_str(), eng::DriverUsage().c_str());
    return 2;
  }
  // A script that cannot be read would run nothing and pass.
  if (!options.script.empty()) {
    if (const std::string problem = ScriptFileProblem(options.script); !problem.empty()) {
      std::fprintf(stderr, "%s\n", problem.c_str());
      return 2;
    }
  }
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  aero::ClientSettings settings;
  if (!aero::ApplyClientOptions(options, args, settings, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  // The panels are laid out for this screen size.
  eng::App::SetScreenSize(1280, 720);
  if (!options.headless && eng::WindowHost::DisplayAvailable()) return RunWindow(settings);
  return RunHeadless(options, settings);
}
