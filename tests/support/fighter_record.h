#pragma once
// A fighter record of "SCFightStart" with the values a fight usually gives,
// for the tests and benches that build aircraft through BuildAircraft.
#include <string>

#include "engine/math/vector3.h"
#include "net/catalogue/battle_msgs.h"

namespace aero::test {

// Named "P<id>", team 0, a human (aiLv 0), paint 0, at `position` heading
// `yaw` degrees; 100 hit points, speeds 20/10/10, radar 500 with locks from
// 20 to 300, rockets 4/2 and 3 flares every 2/4/8 s, boost energy 150 (5 a
// second back).
inline proto::FighterRecord Fighter(int userId, eng::Vector3 position = {0, 400, 0},
                                    float yaw = 0) {
  proto::FighterRecord r;
  r.userId = userId;
  r.playerName = "P" + std::to_string(userId);
  r.posX = position.x;
  r.posY = position.y;
  r.posZ = position.z;
  r.yaw = yaw;
  r.maxHp = 100;
  r.moveSpeed = 20;
  r.turnSpeed = 10;
  r.pitchSpeed = 10;
  r.radarLength = 500;
  r.lockMinDistance = 20;
  r.lockMaxDistance = 300;
  r.rocket1Count = 4;
  r.rocket2Count = 2;
  r.hotCheatCount = 3;
  r.rocket1Interval = 2;
  r.rocket2Interval = 4;
  r.hotCheatInterval = 8;
  r.addSpeedEnergy = 150;
  r.addSpeedEnergyRecover = 5;
  return r;
}

}  // namespace aero::test
