#pragma once
// Builds the client's scene at start-up: the root object with `Root` and the
// objects it refers to, the canvas with its layers "Panel", "Tips" and "Tip",
// and the objects carrying the panel manager, the tween manager and the ads
// bridge (named ADController::kObjectName, where the Android side's callbacks
// go). Panels the shell opens by name (the start screen, the battle HUD) are
// registered by their own layers before the first frame.
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "shell/actions/action_mgr.h"
#include "shell/ad_controller.h"
#include "shell/client_settings.h"
#include "shell/panel_mgr.h"
#include "shell/root.h"

namespace aero {

// Handles on what BuildScene made; the scene owns all of it.
struct ClientScene {
  eng::Ref<Root> root;
  eng::Ref<PanelMgr> panelMgr;
  eng::Ref<ActionMgr> actionMgr;
  eng::Ref<ADController> adController;
  eng::Ref<eng::SceneObject> canvas;
};

// Makes the scene's objects in `scene` (the current scene). The behaviours'
// start calls run in the first frame, `Root`'s last.
ClientScene BuildScene(eng::Scene& scene, const ClientSettings& settings);

}  // namespace aero
