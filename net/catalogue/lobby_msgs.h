#pragma once
// Layouts of the lobby messages: rooms and teams, matching, rank list and daily
// award, paint skins, science research and mail.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "net/catalogue/msg_codec.h"

namespace aero::proto {

// ---- rooms and teams

// Sent each time the lobby opens.
struct CSGetRoomInfo {
  static constexpr std::string_view kName = "CSGetRoomInfo";
  static void Fields(auto&, auto&) {}
};

// Sent each time the lobby opens, right after CSGetRoomInfo.
struct CSShowReadPoint {
  static constexpr std::string_view kName = "CSShowReadPoint";
  static void Fields(auto&, auto&) {}
};

// An empty password makes an open room.
struct CSCreateRoom {
  static constexpr std::string_view kName = "CSCreateRoom";
  std::string roomPassword;
  static void Fields(auto& m, auto& io) { io(m.roomPassword); }
};

struct CSJoinRoom {
  static constexpr std::string_view kName = "CSJoinRoom";
  int32_t roomId = 0;
  std::string roomPassword;
  static void Fields(auto& m, auto& io) {
    io(m.roomId);
    io(m.roomPassword);
  }
};

struct CSRapidJoinRoom {
  static constexpr std::string_view kName = "CSRapidJoinRoom";
  static void Fields(auto&, auto&) {}
};

// Reply SCLeaveRoomBack.
struct CSLeaveRoom {
  static constexpr std::string_view kName = "CSLeaveRoom";
  static void Fields(auto&, auto&) {}
};

// The room owner puts a member out.
struct CSRemoveRoom {
  static constexpr std::string_view kName = "CSRemoveRoom";
  int32_t userId = 0;
  static void Fields(auto& m, auto& io) { io(m.userId); }
};

struct CSChangeTeam {
  static constexpr std::string_view kName = "CSChangeTeam";
  static void Fields(auto&, auto&) {}
};

// ready 1 is ready, 0 not ready.
struct CSReady {
  static constexpr std::string_view kName = "CSReady";
  int32_t ready = 0;
  static void Fields(auto& m, auto& io) { io(m.ready); }
};

// The room owner removes the room password.
struct CSCancelPassWord {
  static constexpr std::string_view kName = "CSCancelPassWord";
  static void Fields(auto&, auto&) {}
};

// The room owner starts the fight.
struct CSStartFight {
  static constexpr std::string_view kName = "CSStartFight";
  static void Fields(auto&, auto&) {}
};

// One member of a room.
struct RoomMemberRow {
  int32_t userId = 0;
  int32_t teamNum = 0;
  std::string playerName;
  std::string rankName;
  int32_t flyMinutes = 0;
  int32_t ready = 0;  // 1 ready
  static void Fields(auto& m, auto& io) {
    io(m.userId);
    io(m.teamNum);
    io(m.playerName);
    io(m.rankName);
    io(m.flyMinutes);
    io(m.ready);
  }
};

// The room's whole state; an empty password is an open room.
struct SCRoomInfo {
  static constexpr std::string_view kName = "SCRoomInfo";
  int32_t roomId = 0;
  int32_t ownerUserId = 0;
  std::string roomPassword;
  std::vector<RoomMemberRow> members;
  static void Fields(auto& m, auto& io) {
    io(m.roomId);
    io(m.ownerUserId);
    io(m.roomPassword);
    io.List(m.members);
  }
};

// No room: the room buttons become usable again.
struct SCNoRoomInfo {
  static constexpr std::string_view kName = "SCNoRoomInfo";
  static void Fields(auto&, auto&) {}
};

struct SCLeaveRoomBack {
  static constexpr std::string_view kName = "SCLeaveRoomBack";
  static void Fields(auto&, auto&) {}
};

// ---- matching

// Start matching in mode 1 or 2; reply SCStartMatchBack.
struct CSStartMatch {
  static constexpr std::string_view kName = "CSStartMatch";
  int32_t matchMode = 0;
  static void Fields(auto& m, auto& io) { io(m.matchMode); }
};

// 0 means matching has started.
struct SCStartMatchBack {
  static constexpr std::string_view kName = "SCStartMatchBack";
  int32_t result = 0;
  static void Fields(auto& m, auto& io) { io(m.result); }
};

// Stop matching; reply SCCancelMatchBack.
struct CSCancelMatch {
  static constexpr std::string_view kName = "CSCancelMatch";
  static void Fields(auto&, auto&) {}
};

struct SCCancelMatchBack {
  static constexpr std::string_view kName = "SCCancelMatchBack";
  static void Fields(auto&, auto&) {}
};

// ---- rank list and daily award

// Reply SCGetRankInfoBack.
struct CSGetRankInfo {
  static constexpr std::string_view kName = "CSGetRankInfo";
  static void Fields(auto&, auto&) {}
};

// Claim the daily award, kind 1 or 2.
struct CSGetDayAward {
  static constexpr std::string_view kName = "CSGetDayAward";
  int32_t awardKind = 0;
  static void Fields(auto& m, auto& io) { io(m.awardKind); }
};

// One rank of the rank list.
struct RankRow {
  std::string rankName;
  int32_t needPoints = 0;
  int32_t dayAwardGold = 0;
  std::string winRate;
  static void Fields(auto& m, auto& io) {
    io(m.rankName);
    io(m.needPoints);
    io(m.dayAwardGold);
    io(m.winRate);
  }
};

struct SCGetRankInfoBack {
  static constexpr std::string_view kName = "SCGetRankInfoBack";
  std::string myRankName;
  int32_t myRankPoints = 0;
  int32_t myDayAward = 0;
  std::string myWinRate;
  std::vector<RankRow> ranks;
  static void Fields(auto& m, auto& io) {
    io(m.myRankName);
    io(m.myRankPoints);
    io(m.myDayAward);
    io(m.myWinRate);
    io.List(m.ranks);
  }
};

// ---- paint skins

// Unlocked paints; reply SCGetSkinInfoBack.
struct CSGetSkinInfo {
  static constexpr std::string_view kName = "CSGetSkinInfo";
  static void Fields(auto&, auto&) {}
};

// Unlock paint 0 to 6.
struct CSUnLockSkin {
  static constexpr std::string_view kName = "CSUnLockSkin";
  int32_t skinIndex = 0;
  static void Fields(auto& m, auto& io) { io(m.skinIndex); }
};

// Choose the paint; reply SCSaveSkinNumBack.
struct CSSaveSkinNum {
  static constexpr std::string_view kName = "CSSaveSkinNum";
  int32_t skinIndex = 0;
  static void Fields(auto& m, auto& io) { io(m.skinIndex); }
};

// One unlocked flag per paint index from 0.
struct SCGetSkinInfoBack {
  static constexpr std::string_view kName = "SCGetSkinInfoBack";
  std::vector<int32_t> unlocked;
  static void Fields(auto& m, auto& io) { io.List(m.unlocked); }
};

// result 0 is success and carries the chosen paint.
struct SCSaveSkinNumBack {
  static constexpr std::string_view kName = "SCSaveSkinNumBack";
  int32_t result = 0;
  int32_t skinNum = 0;
  static void Fields(auto& m, auto& io) {
    io(m.result);
    if (m.result == 0) io(m.skinNum);
  }
};

// ---- science research

// Science list; reply SCGetScienceBack.
struct CSGetScience {
  static constexpr std::string_view kName = "CSGetScience";
  static void Fields(auto&, auto&) {}
};

struct CSStudyScience {
  static constexpr std::string_view kName = "CSStudyScience";
  int32_t scienceId = 0;
  static void Fields(auto& m, auto& io) { io(m.scienceId); }
};

struct CSScienceAddSpeed {
  static constexpr std::string_view kName = "CSScienceAddSpeed";
  int32_t scienceId = 0;
  static void Fields(auto& m, auto& io) { io(m.scienceId); }
};

// A research timer has run out.
struct CSScienceIsOk {
  static constexpr std::string_view kName = "CSScienceIsOk";
  int32_t scienceId = 0;
  static void Fields(auto& m, auto& io) { io(m.scienceId); }
};

// One research; only rows with scienceState 1 (researching) carry secondsLeft.
struct ScienceRow {
  int32_t scienceId = 0;
  std::string propertyName;
  int32_t scienceLevel = 0;
  float propertyValue = 0.0f;
  int32_t scienceState = 0;
  int64_t secondsLeft = 0;
  static void Fields(auto& m, auto& io) {
    io(m.scienceId);
    io(m.propertyName);
    io(m.scienceLevel);
    io(m.propertyValue);
    io(m.scienceState);
    if (m.scienceState == 1) io(m.secondsLeft);
  }
};

struct SCGetScienceBack {
  static constexpr std::string_view kName = "SCGetScienceBack";
  std::vector<ScienceRow> sciences;
  static void Fields(auto& m, auto& io) { io.List(m.sciences); }
};

// ---- mail

// Mail list; reply SCGetMailInfoBack.
struct CSGetMailInfo {
  static constexpr std::string_view kName = "CSGetMailInfo";
  static void Fields(auto&, auto&) {}
};

// Take a mail's gold.
struct CSGetMailProp {
  static constexpr std::string_view kName = "CSGetMailProp";
  int32_t mailId = 0;
  static void Fields(auto& m, auto& io) { io(m.mailId); }
};

struct MailRow {
  int32_t mailId = 0;
  std::string mailTitle;
  std::string mailContent;
  int32_t attachGold = 0;
  std::string mailTime;
  static void Fields(auto& m, auto& io) {
    io(m.mailId);
    io(m.mailTitle);
    io(m.mailContent);
    io(m.attachGold);
    io(m.mailTime);
  }
};

struct SCGetMailInfoBack {
  static constexpr std::string_view kName = "SCGetMailInfoBack";
  std::vector<MailRow> mails;
  static void Fields(auto& m, auto& io) { io.List(m.mails); }
};

}  // namespace aero::proto
