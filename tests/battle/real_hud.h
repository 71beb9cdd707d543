#pragma once
// What a test world needs before it opens the real battle HUD: the HUD's own
// template in the test's template folder, the game's clips in its asset
// folder, and the component types the template is made of.
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "battle/ai_types.h"
#include "battle/battle_types.h"
#include "battle/hud/hud_types.h"
#include "battle/stick_types.h"
#include "battle/weapon_types.h"
#include "engine/assets/templates.h"
#include "engine/audio/audio_components.h"
#include "engine/audio/audio_output.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/paths.h"
#include "engine/render/render_components.h"
#include "shell/press_helper_types.h"

namespace aero::test {

// `source` is the source tree; `writeTemplate(name, json)` puts a template
// where the test's scene loads templates from.
inline void PrepareRealHud(
    const std::filesystem::path& source,
    const std::function<void(const std::string&, const std::string&)>& writeTemplate) {
  std::ifstream in(source / "assets" / "templates" / "ControlPanel.json");
  std::ostringstream json;
  json << in.rdbuf();
  writeTemplate("ControlPanel", json.str());
  std::filesystem::copy(
      source / "assets" / "Music", std::filesystem::path(eng::Paths::AssetFolder()) / "Music",
      std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
  eng::AudioOutput::Instance().ClearPlayed();
  RegisterHudTypes();
  eng::RegisterAudioComponents();
  RegisterStickAndCameraTypes();
  RegisterPressHelperTypes();
}

// What a fight needs beyond the HUD: the weapons' effect and projectile
// templates in the test's asset folder, and the component types of the
// aircraft, their weapons and the computer pilots.
inline void PrepareFightAssets(const std::filesystem::path& source) {
  std::filesystem::copy(source / "assets" / "templates" / "Effect",
                        std::filesystem::path(eng::Paths::AssetFolder()) / "templates" / "Effect",
                        std::filesystem::copy_options::recursive);
  eng::Templates::ClearCache();
  eng::RegisterRenderComponents();
  eng::RegisterPhysicsComponents();
  RegisterBattleTypes();
  RegisterWeaponTypes();
  RegisterAiTypes();
}

}  // namespace aero::test
