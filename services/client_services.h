#pragma once
// Adds the app-wide server services to the client scene. The app calls it
// right after BuildScene (shell/scene_builder.h), before the first frame:
//
//   ClientScene made = BuildScene(scene, settings);
//   ClientServices services = InstallServices(scene, made);
//
// It makes the notice strip and floating-tip behaviours nameable in
// templates, adds the scene object "GameMrg" carrying the battle manager
// (notice strips go under the canvas child "Tip", floating tips under "Tips"),
// gives the scene root (the music) and "MusicMrg" (one-shot sounds) their
// audio sources, and installs AppNetEvents on NetCenter::client(). The manager's start call
// (in the first frame, after the scene root's) registers its handlers.
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "services/game_mrg.h"
#include "shell/scene_builder.h"

namespace aero {

struct ClientServices {
  eng::Ref<GameMrg> gameMrg;
};

ClientServices InstallServices(eng::Scene& scene, const ClientScene& made);

}  // namespace aero
