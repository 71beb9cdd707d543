#include "shell/scene_builder.h"

#include "engine/assets/templates.h"
#include "engine/audio/audio_components.h"
#include "engine/audio/audio_mixer.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_components.h"
#include "shell/effects/effect_types.h"
#include "shell/panel_layer.h"
#include "shell/press_helper_types.h"
#include "shell/tip_panel.h"

namespace aero {

ClientScene BuildScene(eng::Scene& scene, const ClientSettings& settings) {
  ClientScene made;
  eng::RegisterUiComponents();
  eng::RegisterAudioComponents();
  RegisterEffectTypes();
  RegisterPressHelperTypes();
  PanelMgr::RegisterType<TipPanel>();

  // The canvas first: the panel manager looks for it when it is created.
  eng::SceneObject* canvas = scene.Create("Canvas");
  canvas->Add<eng::UiCanvas>();
  for (PanelLayer layer : kPanelLayers) scene.Create(std::string(PanelLayerName(layer)), canvas);
  made.canvas = canvas;
  // The click feedback over every layer: a press that selects a control
  // clicks and shows a short ring at the press point.
  if (eng::SceneObject* clicks = eng::Templates::Copy("ClickMgr", canvas))
    clicks->SetName("ClickMgr");

  // The lobby camera: its 3-D view shows behind the start screen and the lobby.
  eng::SceneObject* mainCamera = scene.Create("MainCamera");
  mainCamera->Add<eng::Camera>();
  eng::SceneObject* environment = scene.Create("Environment");
  environment->SetOwnActive(false);  // switched on for a fight
  // The lobby's demo aircraft is seen through the lobby camera, so it goes with it:
  // switching the camera off for a fight hides it too.
  eng::SceneObject* mainPanelDemo = scene.Create("MainPanelDemo", mainCamera);
  // Ahead of the camera, so that an aircraft resting there is seen whole
  // between the lobby's panels; the paint page's demo a little higher, above
  // the page.
  mainPanelDemo->transform().SetLocalPosition({0, 0.4f, 7.5f});
  eng::SceneObject* scienceDemo = scene.Create("ScienceDemo");
  scienceDemo->transform().SetLocalPosition({0, 1.0f, 8.5f});
  scienceDemo->SetOwnActive(false);  // shown by the lobby's paint page
  eng::SceneObject* musicMrg = scene.Create("MusicMrg");
  eng::SceneObject* sciencePropList = scene.Create("SciencePropList");
  eng::SceneObject* bulletList = scene.Create("BulletList");
  auto* mixer = scene.Create("audiomixer")->Add<eng::AudioMixer>();
  mixer->ExposeParameter(std::string(eng::AudioMixer::kOutputLevel), 0.0f);

  made.panelMgr = scene.Create("PanelMgr")->Add<PanelMgr>();
  made.actionMgr = scene.Create("ActionMgr")->Add<ActionMgr>();
  made.adController = scene.Create(ADController::kObjectName)->Add<ADController>();

  auto* root = scene.Create("Root")->Add<Root>();
  root->IsTest = settings.isTest;
  root->addressListUrl = settings.addressListUrl;
  root->MainCamera = mainCamera;
  root->Environment = environment;
  root->MainPanelDemo = mainPanelDemo;
  root->ScienceDemo = scienceDemo;
  root->MusicMrg = musicMrg;
  root->SciencePropList = sciencePropList;
  root->BulletList = bulletList;
  root->audiomixer = mixer;
  made.root = root;
  // A display flyer crosses the lobby's view once, when the lobby first shows it.
  eng::Templates::Copy("DemoFlyer", mainPanelDemo);
  return made;
}

}  // namespace aero
