#include "services/client_services.h"

#include <memory>

#include "battle/hud/control_panel.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "net/net_center.h"
#include "services/app_net_events.h"
#include "shell/gd_info.h"
#include "shell/panel_layer.h"
#include "shell/root.h"
#include "shell/tips_up_move.h"

namespace aero {
namespace {

// The audio source on `object` the services and the HUD play through, added
// when the scene has none there.
void EnsureAudioSource(eng::SceneObject* object, bool loop) {
  if (!object || object->Get<eng::AudioSource>()) return;
  object->Add<eng::AudioSource>()->SetLoop(loop);
}

}  // namespace

ClientServices InstallServices(eng::Scene& scene, const ClientScene& made) {
  GDInfo::Register();
  TipsUpMove::Register();

  auto* mrg = scene.Create(GameMrg::kObjectName)->Add<GameMrg>();
  if (eng::SceneObject* canvas = made.canvas.get()) {
    mrg->Tip = canvas->Find(PanelLayerName(PanelLayer::Tip));
  }
  if (!mrg->Tip) eng::Log::Error("no canvas layer \"Tip\": notices cannot show");

  // The music plays on the scene root, the one-shot sounds on "MusicMrg".
  if (Root* root = made.root.get()) {
    EnsureAudioSource(&root->object(), /*loop=*/true);
    EnsureAudioSource(root->MusicMrg.get(), /*loop=*/false);
    // The lobby music from the start screen on; the battle HUD swaps in the
    // fight music and puts this back when it closes.
    eng::AudioSource* music = root->object().Get<eng::AudioSource>();
    if (music && music->clip().empty()) {
      music->SetClip(ControlPanel::kLobbyMusic);
      music->Play();
    }
  }

  NetCenter::client().SetEvents(std::make_unique<AppNetEvents>());
  return {mrg};
}

}  // namespace aero
