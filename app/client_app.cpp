/*
 * Turns parsed options into process-wide settings, then fills a scene with the client.
 * ApplyClientOptions comes first, because it sets the folders that template loading depends on; it
 * stops at the first unusable setting and leaves those already applied in force. BuildClient
 * registers the component types, hooks the per-frame systems into the loop and creates the
 * objects, passing what BuildScene made on to the steps that need it.
 */
#include "app/client_app.h"

#include <fstream>

#include "battle/ai_types.h"
#include "battle/arena.h"
#include "battle/battle_types.h"
#include "battle/hud/hud_types.h"
#include "battle/stick_types.h"
#include "battle/weapon_types.h"
#include "engine/assets/templates.h"
#include "engine/audio/audio_components.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/http.h"
#include "engine/platform/paths.h"
#include "engine/platform/prefs.h"
#include "engine/render/render_components.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_events.h"
#include "front/front_panels.h"
#include "front/lobby_demo.h"
#include "net/server_config.h"
#include "services/client_services.h"
#include "shell/press_helper_types.h"
#include "shell/scene_builder.h"

namespace aero {

bool ApplyClientOptions(const eng::DriverOptions& options, std::span<const std::string_view> args,
                        ClientSettings& settings, std::string& error) {
  if (!options.dataDir.empty()) eng::Paths::SetDataFolder(options.dataDir);
  if (!options.assetsDir.empty()) eng::Paths::SetAssetFolder(options.assetsDir);
  eng::Prefs::Reload();
  // Derived from AssetFolder(), so it has to follow the --assets override above: with /a as the
  // assets folder, templates come from /a/templates.
  eng::Templates::SetFolder(eng::Paths::AssetFolder() + "/templates");
  // Without its templates the client would open a blank window and go on.
  const std::string startScreen = eng::Paths::AssetFolder() + "/templates/LoginPanel.json";
  if (std::ifstream probe(startScreen); !probe) {
    error = "no game assets in " + eng::Paths::AssetFolder() + " (" + startScreen +
            " cannot be read); name the assets folder with --assets DIR";
    return false;
  }
  // Probed before it is installed, so a wrong path ends start-up with a message that names the
  // option.
  if (!options.caFile.empty()) {
    // A local update or address-list server's own certificate (development).
    if (std::ifstream probe(options.caFile); !probe) {
      error = "--ca-file " + options.caFile + ": cannot be read";
      return false;
    }
    eng::Http::SetCaFile(options.caFile);
  }
  if (!ApplyServerArguments(args)) {
    error = "bad --balance HOST:PORT (an IPv6 address goes in brackets: [ADDR]:PORT)";
    return false;
  }
  if (!ApplyShellArguments(args, settings)) {
    error = "bad --address-list URL (an https:// URL ending in " +
            std::string(ClientSettings::kAddressListPath) + ")";
    return false;
  }
  return true;
}

void RegisterClientTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  eng::RegisterUiComponents();
  eng::RegisterRenderComponents();
  eng::RegisterPhysicsComponents();
  eng::RegisterAudioComponents();
  RegisterPressHelperTypes();
  RegisterBattleTypes();
  RegisterWeaponTypes();
  RegisterAiTypes();
  RegisterStickAndCameraTypes();
  RegisterHudTypes();
  RegisterFrontPanels();
}

void BuildClient(eng::Scene& scene, eng::FrameLoop& loop, const ClientSettings& settings) {
  // Types go in before any object is built, since templates refer to components by their
  // registered names.
  RegisterClientTypes();
  eng::UiEvents::Install(loop);
  eng::Renderer::Install(loop);
  eng::PhysicsWorld::Install(loop);
  // The root is dereferenced without a test below, so BuildScene has to deliver one; a null
  // Environment would make the arena a root of the scene.
  const ClientScene made = BuildScene(scene, settings);
  BuildArena(scene, made.root->Environment.get());
  BuildLobbyDemo(*made.root);
  BuildCameraRig(scene);
  InstallServices(scene, made);
}

}  // namespace aero
