#pragma once
// Handlers of the stand-in server: one function per message name, in one table
// per port. Each reads its message with the catalogue's layout and queues its
// replies on the session.
#include <functional>
#include <map>
#include <string>

#include "net/net_msg.h"
#include "tools/devserver/dev_session.h"

namespace aero::devserver {

class DevServer;

using DevHandler = void (*)(DevServer& server, DevSession& session, NetMsg& message);
using HandlerTable = std::map<std::string, DevHandler, std::less<>>;

// The load-balance port: "CSServerInfo", "HeatBeat".
HandlerTable BalanceHandlers();
// The logic port: "CSVersionCheck", "CSLogin", "CSGetVerificationNum",
// "CSRegister", "HeatBeat".
HandlerTable LogicHandlers();

// Shared by both tables: "HeatBeat" needs no answer.
void HeatBeat(DevServer& server, DevSession& session, NetMsg& message);

// balance_handlers.cpp
void CSServerInfo(DevServer& server, DevSession& session, NetMsg& message);

// account_handlers.cpp
void CSVersionCheck(DevServer& server, DevSession& session, NetMsg& message);
void CSLogin(DevServer& server, DevSession& session, NetMsg& message);
void CSGetVerificationNum(DevServer& server, DevSession& session, NetMsg& message);
void CSRegister(DevServer& server, DevSession& session, NetMsg& message);

}  // namespace aero::devserver
