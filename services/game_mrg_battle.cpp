// The battle manager's battle routing: the server's echoes of fight events go
// to the aircraft and to the battle HUD; the fight's roster and the profile's
// fight flags, the supply props and the held fight end are kept here.
#include <algorithm>
#include <string>
#include <utility>

#include "battle/ai_control.h"
#include "battle/hud/control_panel.h"
#include "battle/player_control.h"
#include "engine/assets/templates.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/math/quaternion.h"
#include "engine/math/scalar.h"
#include "net/catalogue/battle_msgs.h"
#include "net/catalogue/battle_sync_msgs.h"
#include "net/player_data.h"
#include "services/game_mrg.h"
#include "shell/root.h"

namespace aero {
namespace {

// The aircraft a message names, or null: logged, the message has no effect
// on any aircraft.
PlayerControl* Aircraft(std::string_view message, int userId) {
  PlayerControl* control = GameMrg::FindPlayer(userId);
  if (!control) {
    eng::Log::Info(std::string(message) + ": no aircraft " + std::to_string(userId));
  }
  return control;
}

ControlPanel* OpenHud() {
  return ControlPanel::instance.get();
}

// The props' parent, or null (logged).
eng::SceneObject* PropList() {
  const Root* root = Root::instance.get();
  eng::SceneObject* list = root ? root->SciencePropList.get() : nullptr;
  if (!list) eng::Log::Error("no prop list (Root.SciencePropList): supply props cannot be kept");
  return list;
}

}  // namespace

PlayerControl* GameMrg::FindPlayer(int userId) {
  for (eng::SceneObject* plane : eng::Scene::Current().FindAllByTag(kPlayerTag)) {
    if (eng::math::ParseDecimalName(plane->name()) != userId) continue;
    PlayerControl* control = plane->Get<PlayerControl>();
    if (!control) eng::Log::Error("aircraft \"" + plane->name() + "\" has no PlayerControl");
    return control;  // the first match only
  }
  return nullptr;
}

bool GameMrg::CheckHasOtherPlayer() const {
  const int self = PlayerData::Instance().GetUserId();
  return std::any_of(RoomUserIdList.begin(), RoomUserIdList.end(),
                     [self](int id) { return id > 0 && id != self; });
}

void GameMrg::DestroyScienceProp(int propId) {
  eng::SceneObject* list = PropList();
  if (!list) return;
  for (size_t i = 0; i < list->childCount(); ++i) {
    eng::SceneObject* prop = list->child(i);
    const std::string& name = prop->name();
    if (eng::math::ParseDecimalName(std::string_view(name).substr(0, name.find('_'))) == propId) {
      eng::Destroy(prop);
      return;
    }
  }
}

eng::Routine GameMrg::WaitFightEndIE(NetMsg msg) {
  for (;;) {
    if (ControlPanel* hud = OpenHud()) {
      hud->SCFightEnd(msg);
      co_return;
    }
    co_await eng::WaitSeconds{kFightEndRecheck};
  }
}

void GameMrg::SCControlSycn(NetMsg& msg) {
  const auto m = proto::Read<proto::SCControlSycn>(msg);
  if (PlayerControl* plane = Aircraft(m.kName, m.userId))
    plane->NetControlSync(m.controlX, m.controlY);
}

void GameMrg::SCPosSycn(NetMsg& msg) {
  const auto m = proto::Read<proto::SCPosSycn>(msg);
  if (!proto::CheckFinite(m, m.kName)) return;
  if (PlayerControl* plane = Aircraft(m.kName, m.userId)) {
    plane->NetPosSync(m.posX, m.posY, m.posZ, m.eulerX, m.eulerY, m.eulerZ);
  }
}

void GameMrg::SCShootSync(NetMsg& msg) {
  const auto m = proto::Read<proto::SCShootSync>(msg);
  if (PlayerControl* plane = Aircraft(m.kName, m.userId)) plane->NetShoot(m.shootOn);
}

void GameMrg::SCRocketSync(NetMsg& msg) {
  const auto m = proto::Read<proto::SCRocketSync>(msg);
  // Target before kind.
  if (PlayerControl* plane = Aircraft(m.kName, m.userId)) {
    plane->NetRocket(m.userId, m.targetId, m.rocketKind);
  }
}

void GameMrg::SCAddSpeedSync(NetMsg& msg) {
  const auto m = proto::Read<proto::SCAddSpeedSync>(msg);
  if (PlayerControl* plane = Aircraft(m.kName, m.userId)) plane->NetAddSpeed(m.addSpeedOn);
}

void GameMrg::SCFightNews(NetMsg& msg) {
  auto m = proto::Read<proto::SCFightNews>(msg);
  if (ControlPanel* hud = OpenHud()) hud->AddFightNews({m.newsType, std::move(m.content)});
}

void GameMrg::SCGetContinueKill(NetMsg& msg) {
  const auto m = proto::Read<proto::SCGetContinueKill>(msg);
  if (ControlPanel* hud = OpenHud()) hud->AddKillCount(m.killCount);
}

void GameMrg::SCScoreSync(NetMsg& msg) {
  const auto m = proto::Read<proto::SCScoreSync>(msg);
  if (ControlPanel* hud = OpenHud()) hud->UpdateScore(m.score);
  if (ControlPanel* hud = OpenHud()) hud->AddAttackMsg(m.playerId, m.damage);
}

void GameMrg::SCDeathSync(NetMsg& msg) {
  const auto m = proto::Read<proto::SCDeathSync>(msg);
  if (PlayerControl* plane = Aircraft(m.kName, m.userId)) plane->StartMove(false);
}

void GameMrg::SCRebirthSync(NetMsg& msg) {
  const auto m = proto::Read<proto::SCRebirthSync>(msg);
  if (!proto::CheckFinite(m, m.kName)) return;
  if (PlayerControl* plane = Aircraft(m.kName, m.userId)) {
    // Back level: only the heading survives a respawn.
    plane->NetPosSync(m.posX, m.posY, m.posZ, 0, m.yaw, 0);
    plane->StartMove(true);
  }
}

void GameMrg::SCNewRebirthTime(NetMsg& msg) {
  const auto m = proto::Read<proto::SCNewRebirthTime>(msg);
  if (!proto::CheckFinite(m, m.kName)) return;
  if (m.userId == PlayerData::Instance().GetUserId()) {
    if (ControlPanel* hud = OpenHud()) hud->ResetDeathIE(m.rebirthSeconds);
    return;
  }
  PlayerControl* plane = Aircraft(m.kName, m.userId);
  AiControl* pilot = plane ? plane->object().Get<AiControl>() : nullptr;
  // Another human's aircraft takes nothing. Only the room master counts a
  // computer pilot down: a client that does not fly the pilots would
  // otherwise ask for its respawn too.
  if (pilot && PlayerData::Instance().GetRoomMaster() == 1)
    pilot->StartAiRebirthIE(m.rebirthSeconds);
}

void GameMrg::SCDestroyPlayer(NetMsg& msg) {
  const auto m = proto::Read<proto::SCDestroyPlayer>(msg);
  if (PlayerControl* plane = Aircraft(m.kName, m.userId)) {
    if (ControlPanel* hud = OpenHud()) {
      std::string text = kPlayerLeftNews;
      text.replace(text.find("{0}"), 3, plane->PlayerName);
      hud->AddFightNews({4, std::move(text)});
    }
    eng::Destroy(&plane->object());
  }
  const auto left = std::find(RoomUserIdList.begin(), RoomUserIdList.end(), m.userId);
  if (left != RoomUserIdList.end()) RoomUserIdList.erase(left);
  PlayerData::Instance().SetAloneInRoom(CheckHasOtherPlayer() ? 0 : 1);
}

void GameMrg::SCCreateScienceProp(NetMsg& msg) {
  const auto m = proto::Read<proto::SCCreateScienceProp>(msg);
  eng::SceneObject* list = m.props.empty() ? nullptr : PropList();
  for (const proto::PropRow& row : m.props) {
    if (!list) break;
    if (!proto::CheckFinite(row, m.kName)) continue;
    const std::string kind = std::to_string(row.propKind);
    // A kind without a template is logged by the loader and left out.
    eng::SceneObject* prop = eng::Templates::Copy(
        kPropTemplatePrefix + kind, {row.posX, row.posY, row.posZ}, eng::Quaternion::Identity());
    if (!prop) continue;
    prop->SetName(std::to_string(row.propId) + "_" + kind);
    prop->SetParent(list, /*keepWorldPlacement=*/true);
    eng::Destroy(prop, kPropLifetime);
  }
  PlaySound(kNewPropSound);
  if (ControlPanel* hud = OpenHud()) hud->AddFightNews({5, kNewPropNews});
}

void GameMrg::SCPropDestroySync(NetMsg& msg) {
  const auto m = proto::Read<proto::SCPropDestroySync>(msg);
  if (PlayerControl* plane = Aircraft(m.kName, m.userId)) plane->GetSciencePropEffect(m.propKind);
  DestroyScienceProp(m.propId);
}

void GameMrg::SCFightEnd(NetMsg& msg) {
  RoomUserIdList.clear();
  if (eng::SceneObject* list = PropList()) {
    for (size_t i = 0; i < list->childCount(); ++i) eng::Destroy(list->child(i));
  }
  // A former room master must not go on driving computer pilots later.
  PlayerData::Instance().SetRoomMaster(0);
  if (ControlPanel* hud = OpenHud()) {
    hud->SCFightEnd(msg);
    return;
  }
  heldFightEnds_.push_back(StartRoutine(WaitFightEndIE(msg)));
}

void GameMrg::SCIsFightRoomMaster(NetMsg& /*msg*/) {
  PlayerData::Instance().SetRoomMaster(1);
}

void GameMrg::SCFightUserIdList(NetMsg& msg) {
  // A new fight: an end still held from an earlier one must not end it.
  for (const eng::RoutineHandle& held : heldFightEnds_) StopRoutine(held);
  heldFightEnds_.clear();
  auto m = proto::Read<proto::SCFightUserIdList>(msg);
  RoomUserIdList.assign(m.userIds.begin(), m.userIds.end());
}

}  // namespace aero
