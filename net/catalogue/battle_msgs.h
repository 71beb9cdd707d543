#pragma once
// Layouts of the battle messages: fight start and roster, the state sync of
// aircraft and computer pilots (the client's reports and the server's echoes),
// hits, deaths and respawns, supply props, news, scores and the fight end.
// A computer pilot's reports use the same names with "_Ai" and its id first.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "net/catalogue/msg_codec.h"

namespace aero::proto {

// ---- shared rows

// One score-board row.
struct ScoreRow {
  int32_t teamNum = 0;
  std::string name;
  std::string rankName;
  int32_t score = 0;
  int32_t deathNum = 0;
  int32_t killNum = 0;
  int32_t playerId = 0;
  static void Fields(auto& m, auto& io) {
    io(m.teamNum);
    io(m.name);
    io(m.rankName);
    io(m.score);
    io(m.deathNum);
    io(m.killNum);
    io(m.playerId);
  }
};

// One fighter of SCFightStart. Positions in world units, yaw in degrees,
// intervals in seconds; userId is negative for a computer pilot.
struct FighterRecord {
  int32_t userId = 0;
  std::string playerName;
  int32_t teamNum = 0;
  int32_t aiLv = 0;  // above 0 marks a computer pilot
  float posX = 0.0f;
  float posY = 0.0f;
  float posZ = 0.0f;
  float yaw = 0.0f;
  int32_t skinNum = 0;  // 0 to 6
  int32_t maxHp = 0;
  float moveSpeed = 0.0f;
  float turnSpeed = 0.0f;
  float pitchSpeed = 0.0f;
  int32_t radarLength = 0;
  int32_t lockMinDistance = 0;
  int32_t lockMaxDistance = 0;
  int32_t rocket1Count = 0;
  int32_t rocket2Count = 0;
  int32_t hotCheatCount = 0;
  float rocket1Interval = 0.0f;
  float rocket2Interval = 0.0f;
  float hotCheatInterval = 0.0f;
  float addSpeedEnergy = 0.0f;
  float addSpeedEnergyRecover = 0.0f;  // per second
  static void Fields(auto& m, auto& io) {
    io(m.userId);
    io(m.playerName);
    io(m.teamNum);
    io(m.aiLv);
    io(m.posX);
    io(m.posY);
    io(m.posZ);
    io(m.yaw);
    io(m.skinNum);
    io(m.maxHp);
    io(m.moveSpeed);
    io(m.turnSpeed);
    io(m.pitchSpeed);
    io(m.radarLength);
    io(m.lockMinDistance);
    io(m.lockMaxDistance);
    io(m.rocket1Count);
    io(m.rocket2Count);
    io(m.hotCheatCount);
    io(m.rocket1Interval);
    io(m.rocket2Interval);
    io(m.hotCheatInterval);
    io(m.addSpeedEnergy);
    io(m.addSpeedEnergyRecover);
  }
};

// ---- fight start, roster and end

// The fight's roster; handled before the fighter records are read.
struct SCFightUserIdList {
  static constexpr std::string_view kName = "SCFightUserIdList";
  std::vector<int32_t> userIds;
  static void Fields(auto& m, auto& io) { io.List(m.userIds); }
};

// This client runs the fight's computer pilots.
struct SCIsFightRoomMaster {
  static constexpr std::string_view kName = "SCIsFightRoomMaster";
  static void Fields(auto&, auto&) {}
};

// A fight begins. fightTime in seconds, fightMode 2 a team fight; the two
// intervals (seconds) apply to every fighter. The lobby reads the header with
// ReadHeader and then one FighterRecord per frame with ReadRow.
struct SCFightStart {
  static constexpr std::string_view kName = "SCFightStart";
  int32_t fightMode = 0;
  int32_t fightTime = 0;
  float posSyncInterval = 0.0f;
  float rebirthInterval = 0.0f;
  std::vector<FighterRecord> fighters;
  static void HeaderFields(auto& m, auto& io) {
    io(m.fightMode);
    io(m.fightTime);
    io(m.posSyncInterval);
    io(m.rebirthInterval);
  }
  static void Fields(auto& m, auto& io) {
    HeaderFields(m, io);
    io.List(m.fighters);
  }
  // Reads from the message's start through the fighter count (bounded like
  // every list count) and leaves the read position at the first record.
  // `header.fighters` stays empty; returns the number of records to read.
  static int32_t ReadHeader(NetMsg& msg, SCFightStart& header) {
    msg.ReadString();
    FieldReader reader(msg);
    HeaderFields(header, reader);
    return ReadCount<FighterRecord>(msg);
  }
};

// The fight is over. Result 3 has no reward block and shows only the final
// score board.
struct SCFightEnd {
  static constexpr std::string_view kName = "SCFightEnd";
  int32_t result = 0;
  int32_t gold = 0;
  int32_t exp = 0;
  int32_t curExp = 0;
  int32_t needExp = 0;
  std::string nowLevel;
  std::string upLevel;
  std::vector<ScoreRow> rows;
  static void Fields(auto& m, auto& io) {
    io(m.result);
    if (m.result != 3) {
      io(m.gold);
      io(m.exp);
      io(m.curExp);
      io(m.needExp);
      io(m.nowLevel);
      io(m.upLevel);
    }
    io.List(m.rows);
  }
};

// In-fight score board; reply SCGetFightInfoBack.
struct CSGetFightInfo {
  static constexpr std::string_view kName = "CSGetFightInfo";
  static void Fields(auto&, auto&) {}
};

// Rows in the server's order.
struct SCGetFightInfoBack {
  static constexpr std::string_view kName = "SCGetFightInfoBack";
  std::vector<ScoreRow> rows;
  static void Fields(auto& m, auto& io) { io.List(m.rows); }
};

// A player has left the fight.
struct SCDestroyPlayer {
  static constexpr std::string_view kName = "SCDestroyPlayer";
  int32_t userId = 0;
  static void Fields(auto& m, auto& io) { io(m.userId); }
};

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

// ---- supply props

// A supply prop taken.
struct CSPropDestroy {
  static constexpr std::string_view kName = "CSPropDestroy";
  int32_t userId = 0;
  int32_t propId = 0;
  int32_t propKind = 0;
  static void Fields(auto& m, auto& io) {
    io(m.userId);
    io(m.propId);
    io(m.propKind);
  }
};

struct SCPropDestroySync {
  static constexpr std::string_view kName = "SCPropDestroySync";
  int32_t userId = 0;
  int32_t propId = 0;
  int32_t propKind = 0;
  static void Fields(auto& m, auto& io) {
    io(m.userId);
    io(m.propId);
    io(m.propKind);
  }
};

struct PropRow {
  int32_t propId = 0;
  int32_t propKind = 0;
  float posX = 0.0f, posY = 0.0f, posZ = 0.0f;
  static void Fields(auto& m, auto& io) {
    io(m.propId);
    io(m.propKind);
    io(m.posX);
    io(m.posY);
    io(m.posZ);
  }
};

// Supply props dropped into the arena.
struct SCCreateScienceProp {
  static constexpr std::string_view kName = "SCCreateScienceProp";
  std::vector<PropRow> props;
  static void Fields(auto& m, auto& io) { io.List(m.props); }
};

// ---- news and scores

struct SCFightNews {
  static constexpr std::string_view kName = "SCFightNews";
  int32_t newsType = 0;
  std::string content;
  static void Fields(auto& m, auto& io) {
    io(m.newsType);
    io(m.content);
  }
};

// The player's kill streak.
struct SCGetContinueKill {
  static constexpr std::string_view kName = "SCGetContinueKill";
  int32_t killCount = 0;
  static void Fields(auto& m, auto& io) { io(m.killCount); }
};

// Own score, and the player hit with the damage dealt.
struct SCScoreSync {
  static constexpr std::string_view kName = "SCScoreSync";
  int32_t score = 0;
  int32_t playerId = 0;
  int32_t damage = 0;
  static void Fields(auto& m, auto& io) {
    io(m.score);
    io(m.playerId);
    io(m.damage);
  }
};

}  // namespace aero::proto
