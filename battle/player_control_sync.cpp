// The own aircraft's control input and reports, and the relays from the
// battle routing that reach every aircraft.
#include <algorithm>

#include "battle/hud/control_panel.h"
#include "battle/player_control.h"
#include "battle/virtual_control.h"
#include "engine/core/time.h"
#include "engine/math/quaternion.h"
#include "engine/math/scalar.h"
#include "engine/physics/rigid_body.h"
#include "net/catalogue/battle_sync_msgs.h"
#include "net/catalogue/msg_codec.h"
#include "net/net_center.h"
#include "shell/root.h"

namespace aero {
namespace {

template <proto::MessageLayout T>
void SendToServer(const T& message) {
  NetCenter::client().Send(proto::Build(message));
}

// The share of a cool-down still to run: 1 right after the launch, 0 once
// ready; a cool-down of 0 or less is always ready.
float CoolDownShare(double now, float lastLaunch, float coolDown) {
  if (coolDown <= 0) return 0;
  return std::max(0.0f, 1.0f - static_cast<float>(now - lastLaunch) / coolDown);
}

}  // namespace

void PlayerControl::ControlCheck() {
  ControlVector v;
  ControlPanel* hud = ControlPanel::instance.get();
  if (VirtualControl* stick = hud ? hud->virtualControl.get() : nullptr) {
    // Only the sign counts: any offset of the handle steers.
    const eng::Vector2 handle = stick->VirtualHandlePos();
    v.x = static_cast<int>(eng::math::Sign(handle.x));
    v.y = static_cast<int>(eng::math::Sign(handle.y));
  }
  if (const Root* root = Root::instance.get(); root && root->IsTurnY) v.y = -v.y;
  if (v == ControlDir) return;
  if (!alone()) SendToServer(proto::CSControlSycn{v.x, v.y});
  ControlDir = v;
}

void PlayerControl::PosSyncCheck() {
  const double now = eng::Time::Now();
  if (!eng::Time::HasPassedStrictly(LastPosSyncTime, PosSyncInterval) || !PosSyncEnable) return;
  if (!alone()) {
    const eng::Transform& t = object().transform();
    const eng::Vector3 p = t.position();
    const eng::Vector3 e = t.euler();
    SendToServer(proto::CSPosSync{p.x, p.y, p.z, e.x, e.y, e.z});
  }
  LastPosSyncTime = static_cast<float>(now);
}

void PlayerControl::PanelInfoCheck() {
  ControlPanel* hud = ControlPanel::instance.get();
  if (!hud) return;
  const double now = eng::Time::Now();
  hud->UpdatePanelInfo(object().transform().position(), MoveSpeed,
                       CoolDownShare(now, LastRocket1Time, Rocket1Interval),
                       CoolDownShare(now, LastRocket2Time, Rocket2Interval),
                       CoolDownShare(now, LastHotCheatTime, HotCheatInterval));
}

void PlayerControl::SetIsShoot(bool on) {
  if (on == IsShoot) return;
  IsShoot = on;
  if (!alone()) SendToServer(proto::CSShootSync{on ? 1 : 0});
}

void PlayerControl::SetSpeedAdd(bool on) {
  if (on == IsAddSpeed) return;
  IsAddSpeed = on;
  if (!alone()) SendToServer(proto::CSAddSpeedSync{on ? 1 : 0});
}

void PlayerControl::NetPosSync(float posX, float posY, float posZ, float eulerX, float eulerY,
                               float eulerZ) {
  eng::Transform& t = object().transform();
  t.SetPosition({posX, posY, posZ});
  t.SetRotation(eng::Quaternion::Euler(eulerX, eulerY, eulerZ));
  // A snap: a turn still waiting for the physics step must not undo it.
  if (eng::RigidBody* body = Body.get()) body->ClearMoveRotation();
}

void PlayerControl::NetControlSync(int x, int y) {
  ControlDir = {x, y};
}

void PlayerControl::NetShoot(int on) {
  IsShoot = on != 0;
}

void PlayerControl::NetAddSpeed(int on) {
  IsAddSpeed = on != 0;
}

}  // namespace aero
