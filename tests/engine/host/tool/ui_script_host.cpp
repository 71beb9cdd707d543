// Runs a UI script against the demo panels on the headless host, the way the
// app runs scripts, so script tests can run before the app's screens exist.
//   aerolark_ui_script --headless --script FILE [--dt S] [--unpaced] [--assets DIR]
#include <cstdio>
#include <iostream>
#include <string>

#include "demo_panels.h"
#include "engine/assets/templates.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/host/driver/driver_options.h"
#include "engine/host/driver/script_driver.h"
#include "engine/host/headless_host.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_events.h"

int main(int argc, char** argv) {
  eng::DriverOptions options;
  std::string error;
  if (!eng::ParseDriverOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  if (!options.headless || options.script.empty()) {
    std::fprintf(stderr, "%s\n", eng::DriverUsage().c_str());
    return 2;
  }
  eng::RegisterUiComponents();
  eng::Templates::SetFolder(
      (options.assetsDir.empty() ? std::string(AEROLARK_DEMO_ASSETS) : options.assetsDir) +
      "/templates");
  eng::Scene scene;
  eng::HeadlessHost host(scene, {.dt = options.dt, .paced = options.paced});
  eng::UiEvents::Install(host.loop());
  if (!eng::test::BuildDemoScene(scene)) {
    std::fprintf(stderr, "the demo panel did not load from %s\n", eng::Templates::Folder().c_str());
    return 2;
  }
  eng::ScriptDriver driver(host, std::cout);
  const eng::ScriptResult result = driver.RunFile(options.script);
  host.Finish();
  if (result.exitCode != 0) std::fprintf(stderr, "%s\n", result.message.c_str());
  return result.exitCode;
}
