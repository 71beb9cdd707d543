// The senders through which the room master flies a computer pilot: each
// changes this aircraft only on a real change (or when its timer or
// cool-down allows) and reports it as the "_Ai" message with the pilot's id
// first. Alone in the fight nothing is sent and rockets and flares launch
// here at once.
#include "battle/player_control.h"
#include "engine/core/time.h"
#include "net/catalogue/battle_sync_msgs.h"
#include "net/catalogue/msg_codec.h"
#include "net/net_center.h"

namespace aero {
namespace {

template <proto::MessageLayout T>
void SendToServer(const T& message) {
  NetCenter::client().Send(proto::Build(message));
}

}  // namespace

void PlayerControl::AiControlCheck(int aiId, ControlVector dir) {
  if (dir == ControlDir) return;
  ControlDir = dir;
  if (!alone()) SendToServer(proto::CSControlSycn_Ai{aiId, dir.x, dir.y});
}

void PlayerControl::AiShootCheck(int aiId, bool on) {
  if (on == IsShoot) return;
  IsShoot = on;
  if (!alone()) SendToServer(proto::CSShootSync_Ai{aiId, on ? 1 : 0});
}

void PlayerControl::AiAddSpeedCheck(int aiId, bool on) {
  if (on == IsAddSpeed) return;
  IsAddSpeed = on;
  if (!alone()) SendToServer(proto::CSAddSpeedSync_Ai{aiId, on ? 1 : 0});
}

void PlayerControl::AiPosSyncCheck(int aiId) {
  const double now = eng::Time::Now();
  if (!eng::Time::HasPassedStrictly(LastPosSyncTime, PosSyncInterval) || !PosSyncEnable) return;
  LastPosSyncTime = static_cast<float>(now);
  if (alone()) return;
  const eng::Transform& t = object().transform();
  const eng::Vector3 p = t.position();
  const eng::Vector3 e = t.euler();
  SendToServer(proto::CSPosSync_Ai{aiId, p.x, p.y, p.z, e.x, e.y, e.z});
}

void PlayerControl::AiRocketCheck(int aiId, int targetId, int kind) {
  int count = 0;
  float last = 0;
  float coolDown = 0;
  switch (kind) {
    case 1:
      count = Rocket1Count, last = LastRocket1Time, coolDown = Rocket1Interval;
      break;
    case 2:
      count = Rocket2Count, last = LastRocket2Time, coolDown = Rocket2Interval;
      break;
    case 3:
      count = HotCheatCount, last = LastHotCheatTime, coolDown = HotCheatInterval;
      break;
    default:
      return;
  }
  if (count <= 0 || !eng::Time::HasPassedStrictly(last, coolDown)) return;
  if (alone()) {
    LaunchRocket(targetId, kind, true);
    return;
  }
  // The launch itself (count and cool-down) follows the server's echo.
  SendToServer(proto::CSRocketSync_Ai{aiId, kind, targetId});
}

}  // namespace aero
