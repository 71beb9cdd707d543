#pragma once
// Layouts of the battle messages around the fight: start and roster, score
// rows and the fight end, supply props, news and scores. The per-aircraft sync
// messages are in battle_sync_msgs.h.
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
