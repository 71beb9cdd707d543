/*
 * Ties the battle manager to the rest of the program when it starts and unties it when it is
 * removed. One table of message names and member functions drives both registration and removal,
 * so a new message needs only a new row besides its method. The shell callbacks capture nothing
 * and look up `instance` on each call, while the message handlers hold a reference to the manager
 * that registered them.
 */
#include "services/game_mrg.h"

#include "battle/player_control.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "net/net_center.h"
#include "shell/floating_tip.h"
#include "shell/gd_info.h"

namespace aero {
namespace {

// The message name and the method name may differ: "SCSystemBroad" runs SystemBroadBack.
struct HandlerRow {
  const char* message;
  void (GameMrg::*handler)(NetMsg&);
};

// Every message the manager handles, in registration order.
constexpr HandlerRow kHandlers[] = {
    {"SCErrorTip", &GameMrg::SCErrorTip},
    {"SCBehaviorAffirm", &GameMrg::SCBehaviorAffirm},
    {"SCPlayerDateChange", &GameMrg::SCPlayerDateChange},
    {"SCNewMail", &GameMrg::SCNewMail},
    {"SCSystemBroad", &GameMrg::SystemBroadBack},
    {"SCControlSycn", &GameMrg::SCControlSycn},
    {"SCPosSycn", &GameMrg::SCPosSycn},
    {"SCShootSync", &GameMrg::SCShootSync},
    {"SCRocketSync", &GameMrg::SCRocketSync},
    {"SCAddSpeedSync", &GameMrg::SCAddSpeedSync},
    {"SCFightNews", &GameMrg::SCFightNews},
    {"SCGetContinueKill", &GameMrg::SCGetContinueKill},
    {"SCScoreSync", &GameMrg::SCScoreSync},
    {"SCDeathSync", &GameMrg::SCDeathSync},
    {"SCRebirthSync", &GameMrg::SCRebirthSync},
    {"SCNewRebirthTime", &GameMrg::SCNewRebirthTime},
    {"SCDestroyPlayer", &GameMrg::SCDestroyPlayer},
    {"SCCreateScienceProp", &GameMrg::SCCreateScienceProp},
    {"SCPropDestroySync", &GameMrg::SCPropDestroySync},
    {"SCFightEnd", &GameMrg::SCFightEnd},
    {"SCIsFightRoomMaster", &GameMrg::SCIsFightRoomMaster},
    {"SCFightUserIdList", &GameMrg::SCFightUserIdList},
    {"SCServerInfo", &GameMrg::SCServerInfo},
};

}  // namespace

void GameMrg::OnStart() {
  // Published before the hooks below are installed, since each of them reaches the manager through
  // `instance`.
  instance = this;
  TipUnit = kTipTemplate;
  TipUnitTrf = eng::Scene::Current().Find(kTipParentName);
  if (!TipUnitTrf) eng::Log::Error("no scene object \"Tips\": floating tips cannot show");
  SetFloatingTipHandler([](const std::string& text) {
    if (GameMrg* self = instance.get()) {
      self->XFTip(text);
    } else {
      eng::Log::Info("floating tip: " + text);
    }
  });
  PlayerControl::destroyScienceProp = [](int propId) {
    if (GameMrg* self = instance.get()) self->DestroyScienceProp(propId);
  };
  GDInfo::SetNextNoticeOpener([] {
    if (GameMrg* self = instance.get()) self->OpenNextNotice();
  });
  RegisterHandlers();
}

// If a second manager has started since, `instance` names that one, and removing the older leaves
// the handlers and hooks alone.
void GameMrg::OnRemoved() {
  // Only the published manager undoes what its start call installed.
  if (instance.get() != this) return;
  RemoveHandlers();
  SetFloatingTipHandler(nullptr);
  GDInfo::SetNextNoticeOpener(nullptr);
}

void GameMrg::RegisterHandlers() {
  MsgDispatcher& dispatcher = NetCenter::client().dispatcher;
  const eng::Ref<GameMrg> self = this;
  for (const HandlerRow& row : kHandlers) {
    dispatcher.AddHandler(row.message, [self, handler = row.handler](NetMsg& msg) {
      if (GameMrg* mrg = self.get()) (mrg->*handler)(msg);
    });
  }
}

void GameMrg::RemoveHandlers() {
  MsgDispatcher& dispatcher = NetCenter::client().dispatcher;
  // Removal goes by name alone and does not say which manager registered the handler, so OnRemoved
  // has to check `instance` first.
  for (const HandlerRow& row : kHandlers) dispatcher.RemoveHandler(row.message);
}

}  // namespace aero
