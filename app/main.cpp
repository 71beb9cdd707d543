// The client's entry point: builds the scene and runs it on a host.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/host/headless_host.h"

int main(int argc, char** argv) {
  int frames = 10;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--frames" && i + 1 < argc) frames = std::atoi(argv[++i]);
  }
  eng::Scene scene;
  eng::HeadlessHost host(scene, {.dt = 1.0 / 60, .paced = true});
  const int run = host.RunFrames(frames);
  host.Finish();
  eng::Log::Info("ran " + std::to_string(run) + " frames");
  return 0;
}
