#include "tools/devserver/dev_handlers.h"

#include "net/catalogue/account_msgs.h"
#include "net/catalogue/battle_msgs.h"
#include "net/catalogue/battle_sync_msgs.h"
#include "net/catalogue/lobby_msgs.h"
#include "net/catalogue/service_msgs.h"
#include "tools/devserver/rank_mail_handlers.h"

namespace aero::devserver {

HandlerTable BalanceHandlers() {
  HandlerTable table;
  table.emplace(proto::CSServerInfo::kName, &CSServerInfo);
  table.emplace(proto::HeatBeat::kName, &HeatBeat);
  return table;
}

HandlerTable LogicHandlers() {
  HandlerTable table;
  table.emplace(proto::CSVersionCheck::kName, &CSVersionCheck);
  table.emplace(proto::CSLogin::kName, &CSLogin);
  table.emplace(proto::CSGetVerificationNum::kName, &CSGetVerificationNum);
  table.emplace(proto::CSRegister::kName, &CSRegister);
  table.emplace(proto::HeatBeat::kName, &HeatBeat);
  table.emplace(proto::CSFindPassYZM::kName, &CSFindPassYZM);
  table.emplace(proto::CSChangePwdYZM::kName, &CSChangePwdYZM);
  table.emplace(proto::CSFindPWD::kName, &CSFindPWD);
  table.emplace(proto::CSChangePWD::kName, &CSChangePWD);
  table.emplace(proto::CSGetRoomInfo::kName, &CSGetRoomInfo);
  table.emplace(proto::CSShowReadPoint::kName, &CSShowReadPoint);
  table.emplace(proto::CSCreateRoom::kName, &CSCreateRoom);
  table.emplace(proto::CSJoinRoom::kName, &CSJoinRoom);
  table.emplace(proto::CSRapidJoinRoom::kName, &CSRapidJoinRoom);
  table.emplace(proto::CSLeaveRoom::kName, &CSLeaveRoom);
  table.emplace(proto::CSRemoveRoom::kName, &CSRemoveRoom);
  table.emplace(proto::CSChangeTeam::kName, &CSChangeTeam);
  table.emplace(proto::CSReady::kName, &CSReady);
  table.emplace(proto::CSCancelPassWord::kName, &CSCancelPassWord);
  table.emplace(proto::CSStartFight::kName, &CSStartFight);
  table.emplace(proto::CSStartMatch::kName, &CSStartMatch);
  table.emplace(proto::CSCancelMatch::kName, &CSCancelMatch);
  for (std::string_view name :
       {proto::CSPosSync::kName, proto::CSPosSync_Ai::kName, proto::CSControlSycn::kName,
        proto::CSControlSycn_Ai::kName, proto::CSShootSync::kName, proto::CSShootSync_Ai::kName,
        proto::CSAddSpeedSync::kName, proto::CSAddSpeedSync_Ai::kName, proto::CSRocketSync::kName,
        proto::CSRocketSync_Ai::kName}) {
    table.emplace(name, &RelayFlight);
  }
  table.emplace(proto::CSHit::kName, &CSHit);
  table.emplace(proto::CSDeathSync::kName, &CSDeathSync);
  table.emplace(proto::CSRebirthSync::kName, &CSRebirthSync);
  table.emplace(proto::CSPropDestroy::kName, &CSPropDestroy);
  table.emplace(proto::CSGetFightInfo::kName, &CSGetFightInfo);
  AddPaintScienceHandlers(table);
  AddRankMailHandlers(table);
  AddLineHandlers(table);
  return table;
}

void HeatBeat(DevServer&, DevSession&, NetMsg&) {}

}  // namespace aero::devserver
