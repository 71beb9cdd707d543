// The computer pilot's set-up, its per-frame call with the three timed
// checks, and its respawn countdown.
#include "battle/ai_control.h"

#include <string>

#include "battle/player_control.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/math/scalar.h"
#include "net/catalogue/battle_sync_msgs.h"
#include "net/catalogue/msg_codec.h"
#include "net/net_center.h"
#include "net/player_data.h"

namespace aero {
namespace {

constexpr const char* kPlayerTag = "Player";
constexpr double kRebirthStep = 0.1;

}  // namespace

void AiControl::OnStart() {
  eng::SceneObject& self = object();
  GraphObj = self.Find("Graph");
  if (!GraphObj) eng::Log::Error("computer pilot " + self.name() + " has no child \"Graph\"");
  AiId = eng::math::ParseDecimalName(self.name());
  PlayerCtrl = self.Get<PlayerControl>();
  if (!PlayerCtrl) {
    eng::Log::Error("computer pilot " + self.name() + " has no PlayerControl");
    return;
  }
  ViewCamera = PlayerCtrl->ThirdCamera;
  const int team = PlayerCtrl->TeamNum();
  EnemyList.clear();
  for (eng::SceneObject* plane : eng::Scene::Current().FindAllByTag(kPlayerTag)) {
    if (plane == &self || plane->name() == self.name()) continue;
    const PlayerControl* other = plane->Get<PlayerControl>();
    if (other && other->TeamNum() != team) EnemyList.emplace_back(plane);
  }
  JoinEnemyPlaces();
}

bool AiControl::Thinking() const {
  return PlayerData::Instance().GetRoomMaster() == 1 && PlayerCtrl && GraphObj &&
         GraphObj->activeInTree();
}

void AiControl::OnFrame() {
  // Strictly after each interval, whatever the rounding of the float times.
  // The timers first: most frames none is due, and then the pilot's own
  // state (its aircraft and the "Graph" child, found through handles) need
  // not be read; neither test changes anything.
  const bool thinkDue = eng::Time::HasPassedStrictly(LastThinkTime, ThinkInterval);
  const bool evadeDue = eng::Time::HasPassedStrictly(LastEvadeTime, EvadeInterval);
  const bool hotCheatDue =
      eng::Time::HasPassedStrictly(LastHotCheatCheckTime, HotCheatCheckInterval);
  if (!(thinkDue || evadeDue || hotCheatDue) || !Thinking()) return;
  const double now = eng::Time::Now();
  if (thinkDue) {
    TargetCheck();
    ShootCheck();
    MoveCheck();
    if (PlayerCtrl) PlayerCtrl->AiPosSyncCheck(AiId);
    LastThinkTime = static_cast<float>(now);
  }
  if (eng::Time::HasPassedStrictly(LastEvadeTime, EvadeInterval)) {
    EvadeCheck();
    LastEvadeTime = static_cast<float>(now);
  }
  if (eng::Time::HasPassedStrictly(LastHotCheatCheckTime, HotCheatCheckInterval)) {
    HotCheatCheck();
    LastHotCheatCheckTime = static_cast<float>(now);
  }
}

void AiControl::StartAiRebirthIE(float seconds) {
  if (IsRebirthing) return;
  if (seconds == 0 && PlayerCtrl) seconds = PlayerCtrl->GetRebirthInterval();
  // Marked at once, so a second call in the same frame is ignored too.
  IsRebirthing = true;
  StartRoutine(AiRebirthIE(seconds));
}

eng::Routine AiControl::AiRebirthIE(float seconds) {
  IsRebirthing = true;
  double leftTime = seconds;
  for (;;) {
    co_await eng::WaitSeconds{kRebirthStep};
    leftTime -= kRebirthStep;
    if (leftTime <= 0) break;
  }
  NetCenter::client().Send(proto::Build(proto::CSRebirthSync{AiId}));
  IsRebirthing = false;
}

}  // namespace aero
