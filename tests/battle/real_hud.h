#pragma once
// What a test world needs before it opens the real battle HUD: the HUD's own
// template in the test's template folder, the game's clips in its asset
// folder, and the component types the template is made of.
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "battle/hud/hud_types.h"
#include "battle/stick_types.h"
#include "engine/audio/audio_components.h"
#include "engine/audio/audio_output.h"
#include "engine/platform/paths.h"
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

}  // namespace aero::test
