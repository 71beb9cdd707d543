/*
 * Turns a fighter record into an aircraft: BuildAircraft copies a template at the recorded place
 * and yaw, then adds a PlayerControl, which InitFromRecord fills with the record's flight and
 * weapon values.
 */
#include "battle/build_aircraft.h"

#include <string>

#include "battle/player_control.h"
#include "engine/assets/templates.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/math/quaternion.h"
#include "net/player_data.h"

namespace aero {

PlayerControl* BuildAircraft(std::string_view templateName, float posSyncInterval,
                             float rebirthInterval, const proto::FighterRecord& r) {
  eng::SceneObject* plane = eng::Templates::Copy(templateName, {r.posX, r.posY, r.posZ},
                                                 eng::Quaternion::Euler({0, r.yaw, 0}));
  if (!plane) return nullptr;  // logged by the loader
  // The name carries the identity: user id -7 becomes "-7", which AiControl parses back into its
  // AiId.
  plane->SetName(std::to_string(r.userId));
  const bool own = r.userId == PlayerData::Instance().GetUserId();
  if (eng::SceneObject* camera = plane->Find("ThirdCamera")) {
    // Only the local player's chase camera is switched on; a missing one is logged and the
    // aircraft is still built.
    camera->SetOwnActive(own);
  } else {
    eng::Log::Error("fight start: aircraft " + plane->name() + " has no \"ThirdCamera\"");
  }
  auto* control = plane->Add<PlayerControl>();
  control->PlayerName = r.playerName;
  control->SetTeamNum(r.teamNum);
  control->AiLv = r.aiLv;
  InitFromRecord(*control, posSyncInterval, rebirthInterval, r);
  return control;
}

void InitFromRecord(PlayerControl& control, float posSyncInterval, float rebirthInterval,
                    const proto::FighterRecord& r) {
  // The arguments are positional and many are plain numbers, so keep their order in step with
  // InitParameter; a swapped pair could still compile.
  control.InitParameter(posSyncInterval, rebirthInterval, r.moveSpeed, r.turnSpeed, r.pitchSpeed,
                        r.skinNum, r.radarLength, r.lockMinDistance, r.lockMaxDistance, r.maxHp,
                        r.rocket1Count, r.rocket2Count, r.hotCheatCount, r.rocket1Interval,
                        r.rocket2Interval, r.hotCheatInterval, r.addSpeedEnergy,
                        r.addSpeedEnergyRecover);
}

}  // namespace aero
