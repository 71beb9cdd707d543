// The lobby's hand-over into a fight: "SCFightStart" starts one routine that
// waits for the waiting ring, counts down, lets the demo aircraft take off,
// then reads the fight header and one fighter record per frame, builds the
// fighters' aircraft, opens the battle HUD, starts every aircraft and closes
// the lobby.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>

#include "battle/ai_control.h"
#include "battle/build_aircraft.h"
#include "battle/hud/control_panel.h"
#include "battle/player_control.h"
#include "battle/radio.h"
#include "engine/assets/templates.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/particle_system.h"
#include "engine/ui/ui_button.h"
#include "front/main_panel.h"
#include "net/catalogue/msg_codec.h"
#include "net/player_data.h"
#include "services/game_mrg.h"
#include "shell/panel_mgr.h"
#include "shell/root.h"

namespace aero {
namespace {

// A scene object's name as a user id; a name that is not a number is 0.
int NameAsId(const std::string& name) {
  int value = 0;
  const char* end = name.data() + name.size();
  const auto [stop, error] = std::from_chars(name.data(), end, value);
  return error == std::errc() && stop == end ? value : 0;
}

eng::AudioSource* MusicSource() {
  Root* root = Root::instance.get();
  eng::SceneObject* music = root ? root->MusicMrg.get() : nullptr;
  return music ? music->Get<eng::AudioSource>() : nullptr;
}

}  // namespace

void MainPanel::SCFightStart(NetMsg& msg) {
  if (fightStarting_) {
    eng::Log::Error("lobby: a second SCFightStart while a fight start runs is ignored");
    return;
  }
  Matching = false;
  Show(roomInfo, false);
  Show(roomGroup, false);
  for (const eng::Ref<eng::UiButton>* button : {&MatchBtn1, &MatchBtn2, &MatchBtn3}) {
    Show(*button, false);
  }
  // The routine reads its own copy from the start, whatever the dispatcher
  // does with the message afterwards.
  std::unique_ptr<NetMsg> copy = NetMsg::FromPayload(msg.Encode());
  fightStarting_ = true;
  StartRoutine(StartFightIE(copy ? std::move(*copy) : msg));
}

eng::Routine MainPanel::StartFightIE(NetMsg msg) {
  // The ring of a match still running ends at its next step.
  while (cancelBtn && cancelBtn->object().ownActive()) co_await eng::WaitFrameTime{};
  SetOtherBtn(false);
  co_await FightCountDownIE();

  // Take-off of the lobby demo aircraft.
  if (eng::RigidBody* body = demoBody.get()) {
    for (const char* jet : {"Graph/Effect/Jet_L", "Graph/Effect/Jet_R"}) {
      eng::SceneObject* node = body->object().Find(jet);
      if (auto* particles = node ? node->Get<eng::ParticleSystem>() : nullptr) particles->Play();
    }
  }
  if (eng::AudioSource* music = MusicSource()) {
    music->SetClip(kTakeOffSound);
    music->Play();
  }
  co_await eng::WaitSeconds{0.5};
  if (eng::RigidBody* body = demoBody.get()) {
    body->SetVelocity(body->object().transform().forward() * 10.0f);
  }
  co_await eng::WaitSeconds{0.5};

  int ownAmmo[3] = {0, 0, 0};
  proto::SCFightStart header;
  const int32_t fighterCount = proto::SCFightStart::ReadHeader(msg, header);
  if (!proto::CheckFinite(header, header.kName)) {
    // An interval that is not a number would stop every report or respawn:
    // the aircraft's own default stands in for it.
    const PlayerControl defaults;
    if (!std::isfinite(header.posSyncInterval)) header.posSyncInterval = defaults.PosSyncInterval;
    if (!std::isfinite(header.rebirthInterval)) header.rebirthInterval = defaults.RebirthInterval;
  }
  // A record off the roster costs no frame, and once every roster entry has
  // had its record the rest of the message is not read.
  const GameMrg* mrg = GameMrg::instance.get();
  const size_t rosterSize = mrg ? mrg->RoomUserIdList.size() : 0;
  size_t onRosterRead = 0;
  for (int32_t index = 0; index < fighterCount && onRosterRead < rosterSize; ++index) {
    const auto record = proto::ReadRow<proto::FighterRecord>(msg);
    mrg = GameMrg::instance.get();
    if (!mrg || std::find(mrg->RoomUserIdList.begin(), mrg->RoomUserIdList.end(), record.userId) ==
                    mrg->RoomUserIdList.end()) {
      continue;
    }
    ++onRosterRead;
    if (proto::CheckFinite(record, header.kName)) {
      BuildFighter(header.posSyncInterval, header.rebirthInterval, record, ownAmmo);
    }
    co_await eng::WaitFrameTime{};
  }
  FinishFightStart(header.fightTime, header.fightMode, ownAmmo);
}

void MainPanel::BuildFighter(float posSyncInterval, float rebirthInterval,
                             const proto::FighterRecord& r, int ownAmmo[3]) {
  if (playerTemplate.empty()) return;  // logged when the lobby showed
  if (!BuildAircraft(playerTemplate, posSyncInterval, rebirthInterval, r)) return;
  if (r.userId == PlayerData::Instance().GetUserId()) {
    ownAmmo[0] = r.rocket1Count;
    ownAmmo[1] = r.rocket2Count;
    ownAmmo[2] = r.hotCheatCount;
  }
}

void MainPanel::FinishFightStart(int fightTime, int fightMode, const int ownAmmo[3]) {
  if (Root* root = Root::instance.get()) {
    if (eng::SceneObject* camera = root->MainCamera.get()) camera->SetOwnActive(false);
    if (eng::SceneObject* environment = root->Environment.get()) environment->SetOwnActive(true);
  }
  if (PanelMgr* panels = PanelMgr::instance.get()) {
    panels->OpenPanel<ControlPanel>("", {fightTime, fightMode});
  } else {
    eng::Log::Error("fight start: no panel manager, the battle HUD cannot open");
  }
  if (ControlPanel* hud = ControlPanel::instance.get()) {
    hud->UpdateAMMCount(ownAmmo[0], ownAmmo[1], ownAmmo[2]);
  }
  const GameMrg* mrg = GameMrg::instance.get();
  PlayerData::Instance().SetAloneInRoom(mrg && mrg->CheckHasOtherPlayer() ? 0 : 1);

  const std::string ownName = std::to_string(PlayerData::Instance().GetUserId());
  if (eng::Scene* scene = object().scene()) {
    for (eng::SceneObject* plane : scene->FindAllByTag(GameMrg::kPlayerTag)) {
      if (auto* control = plane->Get<PlayerControl>()) control->StartMove(true);
      if (plane->name() == ownName) plane->Add<Radio>();
      if (NameAsId(plane->name()) < 0) plane->Add<AiControl>();
    }
  }
  if (eng::AudioSource* music = MusicSource()) music->Stop();
  fightStarting_ = false;
  Close();
}

}  // namespace aero
