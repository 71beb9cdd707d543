#include "tools/devserver/dev_handlers.h"

#include "net/catalogue/account_msgs.h"
#include "net/catalogue/service_msgs.h"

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
  return table;
}

void HeatBeat(DevServer&, DevSession&, NetMsg&) {}

}  // namespace aero::devserver
