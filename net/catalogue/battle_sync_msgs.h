#pragma once
// Layouts of the per-aircraft battle sync: the client's reports of its own
// aircraft and of the computer pilots it runs, and the server's echoes, for
// position, control input, gun, boost, rockets and flares, hits, deaths and
// respawns. A computer pilot's reports use the same names with "_Ai" appended
// and its id first.
#include <cstdint>
#include <string_view>

#include "net/catalogue/msg_codec.h"

namespace aero::proto {

// ---- position and control sync

// Own aircraft's position (world units) and Euler angles (degrees).
struct CSPosSync {
  static constexpr std::string_view kName = "CSPosSync";
  float posX = 0.0f, posY = 0.0f, posZ = 0.0f;
  float eulerX = 0.0f, eulerY = 0.0f, eulerZ = 0.0f;
  static void Fields(auto& m, auto& io) {
    io(m.posX);
    io(m.posY);
    io(m.posZ);
    io(m.eulerX);
    io(m.eulerY);
    io(m.eulerZ);
  }
};

struct CSPosSync_Ai {
  static constexpr std::string_view kName = "CSPosSync_Ai";
  int32_t aiId = 0;
  float posX = 0.0f, posY = 0.0f, posZ = 0.0f;
  float eulerX = 0.0f, eulerY = 0.0f, eulerZ = 0.0f;
  static void Fields(auto& m, auto& io) {
    io(m.aiId);
    io(m.posX);
    io(m.posY);
    io(m.posZ);
    io(m.eulerX);
    io(m.eulerY);
    io(m.eulerZ);
  }
};

// An aircraft's position and Euler angles (degrees).
struct SCPosSycn {
  static constexpr std::string_view kName = "SCPosSycn";
  int32_t userId = 0;
  float posX = 0.0f, posY = 0.0f, posZ = 0.0f;
  float eulerX = 0.0f, eulerY = 0.0f, eulerZ = 0.0f;
  static void Fields(auto& m, auto& io) {
    io(m.userId);
    io(m.posX);
    io(m.posY);
    io(m.posZ);
    io(m.eulerX);
    io(m.eulerY);
    io(m.eulerZ);
  }
};

// Control input, each -1, 0 or 1.
struct CSControlSycn {
  static constexpr std::string_view kName = "CSControlSycn";
  int32_t controlX = 0;
  int32_t controlY = 0;
  static void Fields(auto& m, auto& io) {
    io(m.controlX);
    io(m.controlY);
  }
};

struct CSControlSycn_Ai {
  static constexpr std::string_view kName = "CSControlSycn_Ai";
  int32_t aiId = 0;
  int32_t controlX = 0;
  int32_t controlY = 0;
  static void Fields(auto& m, auto& io) {
    io(m.aiId);
    io(m.controlX);
    io(m.controlY);
  }
};

struct SCControlSycn {
  static constexpr std::string_view kName = "SCControlSycn";
  int32_t userId = 0;
  int32_t controlX = 0;
  int32_t controlY = 0;
  static void Fields(auto& m, auto& io) {
    io(m.userId);
    io(m.controlX);
    io(m.controlY);
  }
};

// Gun on (1) or off (0).
struct CSShootSync {
  static constexpr std::string_view kName = "CSShootSync";
  int32_t shootOn = 0;
  static void Fields(auto& m, auto& io) { io(m.shootOn); }
};

struct CSShootSync_Ai {
  static constexpr std::string_view kName = "CSShootSync_Ai";
  int32_t aiId = 0;
  int32_t shootOn = 0;
  static void Fields(auto& m, auto& io) {
    io(m.aiId);
    io(m.shootOn);
  }
};

// Not 0 means firing.
struct SCShootSync {
  static constexpr std::string_view kName = "SCShootSync";
  int32_t userId = 0;
  int32_t shootOn = 0;
  static void Fields(auto& m, auto& io) {
    io(m.userId);
    io(m.shootOn);
  }
};

// Boost on (1) or off (0).
struct CSAddSpeedSync {
  static constexpr std::string_view kName = "CSAddSpeedSync";
  int32_t addSpeedOn = 0;
  static void Fields(auto& m, auto& io) { io(m.addSpeedOn); }
};

struct CSAddSpeedSync_Ai {
  static constexpr std::string_view kName = "CSAddSpeedSync_Ai";
  int32_t aiId = 0;
  int32_t addSpeedOn = 0;
  static void Fields(auto& m, auto& io) {
    io(m.aiId);
    io(m.addSpeedOn);
  }
};

// Not 0 means boosting.
struct SCAddSpeedSync {
  static constexpr std::string_view kName = "SCAddSpeedSync";
  int32_t userId = 0;
  int32_t addSpeedOn = 0;
  static void Fields(auto& m, auto& io) {
    io(m.userId);
    io(m.addSpeedOn);
  }
};

// ---- weapons, hits, deaths and respawns

// Kind 1 or 2 a rocket at the target's user id, kind 3 a flare with target 0.
struct CSRocketSync {
  static constexpr std::string_view kName = "CSRocketSync";
  int32_t rocketKind = 0;
  int32_t targetId = 0;
  static void Fields(auto& m, auto& io) {
    io(m.rocketKind);
    io(m.targetId);
  }
};

struct CSRocketSync_Ai {
  static constexpr std::string_view kName = "CSRocketSync_Ai";
  int32_t aiId = 0;
  int32_t rocketKind = 0;
  int32_t targetId = 0;
  static void Fields(auto& m, auto& io) {
    io(m.aiId);
    io(m.rocketKind);
    io(m.targetId);
  }
};

// A launch by that aircraft (also the client's own); it happens on arrival.
struct SCRocketSync {
  static constexpr std::string_view kName = "SCRocketSync";
  int32_t userId = 0;
  int32_t rocketKind = 0;
  int32_t targetId = 0;
  static void Fields(auto& m, auto& io) {
    io(m.userId);
    io(m.rocketKind);
    io(m.targetId);
  }
};

// A hit on the own aircraft or on a computer pilot.
struct CSHit {
  static constexpr std::string_view kName = "CSHit";
  int32_t userId = 0;
  int32_t attackerId = 0;
  int32_t damage = 0;
  static void Fields(auto& m, auto& io) {
    io(m.userId);
    io(m.attackerId);
    io(m.damage);
  }
};

struct CSDeathSync {
  static constexpr std::string_view kName = "CSDeathSync";
  int32_t userId = 0;
  int32_t killerId = 0;
  static void Fields(auto& m, auto& io) {
    io(m.userId);
    io(m.killerId);
  }
};

struct SCDeathSync {
  static constexpr std::string_view kName = "SCDeathSync";
  int32_t userId = 0;
  static void Fields(auto& m, auto& io) { io(m.userId); }
};

// Respawn request for the own aircraft or a computer pilot.
struct CSRebirthSync {
  static constexpr std::string_view kName = "CSRebirthSync";
  int32_t userId = 0;
  static void Fields(auto& m, auto& io) { io(m.userId); }
};

// That aircraft respawns at the position with heading yaw (degrees).
struct SCRebirthSync {
  static constexpr std::string_view kName = "SCRebirthSync";
  int32_t userId = 0;
  float posX = 0.0f, posY = 0.0f, posZ = 0.0f;
  float yaw = 0.0f;
  static void Fields(auto& m, auto& io) {
    io(m.userId);
    io(m.posX);
    io(m.posY);
    io(m.posZ);
    io(m.yaw);
  }
};

// A new respawn waiting time (seconds) for that player or computer pilot.
struct SCNewRebirthTime {
  static constexpr std::string_view kName = "SCNewRebirthTime";
  int32_t userId = 0;
  float rebirthSeconds = 0.0f;
  static void Fields(auto& m, auto& io) {
    io(m.userId);
    io(m.rebirthSeconds);
  }
};

}  // namespace aero::proto
