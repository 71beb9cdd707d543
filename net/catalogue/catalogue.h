/*
 * Gathers the message structs of the included headers into two compile-time type lists, so that
 * code can visit a whole direction without naming each message. The lists hold types only; no
 * message object is created or stored here. A struct joins a list only by being named in it: one
 * left out still compiles wherever it is used directly, but a ForEach pass skips it. Row structs
 * such as ScoreRow travel inside messages and are not listed.
 */
#pragma once
// Every message the client and the servers exchange, in two lists by direction.
// Senders build with proto::Build(proto::CSLogin{...}); handlers read with
// proto::Read<proto::SCLoginBack>(msg).
#include "net/catalogue/account_msgs.h"
#include "net/catalogue/battle_msgs.h"
#include "net/catalogue/battle_sync_msgs.h"
#include "net/catalogue/lobby_msgs.h"
#include "net/catalogue/msg_codec.h"
#include "net/catalogue/service_msgs.h"

namespace aero::proto {

// Carries its types as a parameter pack and is used through static members, without an instance.
// ForEach expands to a comma fold, which runs strictly left to right: for MessageList<CSHit,
// CSDeathSync> it calls f for CSHit, then for CSDeathSync. Results of f are discarded, so a return
// value cannot stop the pass, and an empty list makes no call.
template <class... Ms>
struct MessageList {
  // Counts entries, not distinct types: a message listed twice adds 2 here and is visited twice by
  // ForEach.
  static constexpr size_t size = sizeof...(Ms);
  // Calls f.template operator()<M>() for every message type M, in order.
  template <class F>
  static void ForEach(F&& f) {
    (f.template operator()<Ms>(), ...);
  }
};

using ClientToServer =
    MessageList<HeatBeat, CSServerInfo, CSVersionCheck, CSLogin, CSRegister, CSGetVerificationNum,
                CSFindPassYZM, CSFindPWD, CSChangePwdYZM, CSChangePWD, CSSimulationLogin,
                CSGetLineInfo, CSChangeLine, CSIntegrityAccVeriCode, CSIntegrityAccInfo,
                CSGetRoomInfo, CSShowReadPoint, CSCreateRoom, CSJoinRoom, CSRapidJoinRoom,
                CSLeaveRoom, CSRemoveRoom, CSChangeTeam, CSReady, CSCancelPassWord, CSStartFight,
                CSStartMatch, CSCancelMatch, CSGetRankInfo, CSGetDayAward, CSGetSkinInfo,
                CSUnLockSkin, CSSaveSkinNum, CSGetScience, CSStudyScience, CSScienceAddSpeed,
                CSScienceIsOk, CSGetMailInfo, CSGetMailProp, CSBehaviorAffirm, CSGetGameNotice,
                CSGetFightInfo, CSRebirthSync, CSPosSync, CSPosSync_Ai, CSControlSycn,
                CSControlSycn_Ai, CSShootSync, CSShootSync_Ai, CSAddSpeedSync, CSAddSpeedSync_Ai,
                CSRocketSync, CSRocketSync_Ai, CSHit, CSDeathSync, CSPropDestroy>;

using ServerToClient =
    MessageList<SCServerInfo, SCErrorTip, SCSystemBroad, SCBehaviorAffirm, SCNewMail,
                SCPlayerDateChange, SCVersionCheckBack, SCLoginBack, SCRegisterBack, SCFindPWDBack,
                SCSimulationLoginBack, SCIntegrityAccInfoBack, SCGetLineInfoBack, SCChangeLineBack,
                SCRoomInfo, SCNoRoomInfo, SCLeaveRoomBack, SCStartMatchBack, SCCancelMatchBack,
                SCFightStart, SCGetRankInfoBack, SCGetSkinInfoBack, SCSaveSkinNumBack,
                SCGetScienceBack, SCGetMailInfoBack, SCFightUserIdList, SCIsFightRoomMaster,
                SCDestroyPlayer, SCPosSycn, SCControlSycn, SCShootSync, SCAddSpeedSync,
                SCRocketSync, SCDeathSync, SCRebirthSync, SCNewRebirthTime, SCPropDestroySync,
                SCCreateScienceProp, SCFightNews, SCGetContinueKill, SCScoreSync, SCFightEnd,
                SCGetFightInfoBack>;

}  // namespace aero::proto
