/*
 * Calls the two Register functions, creates the GameMrg object with its Tip layer, and gives the
 * connection its event receiver.
 */
#include "net/services/client_services.h"

#include <memory>

#include "engine/core/log.h"
#include "net/net_center.h"
#include "net/services/app_net_events.h"
#include "shell/gd_info.h"
#include "shell/panel_layer.h"
#include "shell/tips_up_move.h"

namespace aero {

ClientServices InstallServices(eng::Scene& scene, const ClientScene& made) {
  GDInfo::Register();
  TipsUpMove::Register();

  auto* mrg = scene.Create(GameMrg::kObjectName)->Add<GameMrg>();
  if (eng::SceneObject* canvas = made.canvas.get()) {
    mrg->Tip = canvas->Find(PanelLayerName(PanelLayer::Tip));
  }
  // Setup carries on after this, so the returned GameMrg can have a null Tip.
  if (!mrg->Tip) eng::Log::Error("no canvas layer \"Tip\": notices cannot show");

  NetCenter::client().SetEvents(std::make_unique<AppNetEvents>());
  return {mrg};
}

}  // namespace aero
