#pragma once
// Start-up of the whole client, shared by main() and the end-to-end tests:
// settings from the command line, the engine's component types, the scene
// (root, canvas, panel manager, services) and the host-side installs.
#include <span>
#include <string>
#include <string_view>

#include "engine/core/scene.h"
#include "engine/host/driver/driver_options.h"
#include "engine/host/frame_loop.h"
#include "shell/client_settings.h"

namespace aero {

// Applies the folders and the connection settings of the command line.
// False (with `error` set) when a setting is unusable.
bool ApplyClientOptions(const eng::DriverOptions& options, std::span<const std::string_view> args,
                        ClientSettings& settings, std::string& error);

// Registers component types and panel types; idempotent.
void RegisterClientTypes();

// Builds the client scene in `scene` and plugs the UI events and the renderer
// into `loop`. Call before the first frame.
void BuildClient(eng::Scene& scene, eng::FrameLoop& loop, const ClientSettings& settings);

}  // namespace aero
