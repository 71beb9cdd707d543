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
// "CSRegister", "HeatBeat", the password messages, and the lobby's and the
// fights' messages below.
HandlerTable LogicHandlers();

// line_handlers.cpp: the line page's and the real-name page's messages.
void AddLineHandlers(HandlerTable& table);

// Shared by both tables: "HeatBeat" needs no answer.
void HeatBeat(DevServer& server, DevSession& session, NetMsg& message);

// balance_handlers.cpp
void CSServerInfo(DevServer& server, DevSession& session, NetMsg& message);

// account_handlers.cpp
void CSVersionCheck(DevServer& server, DevSession& session, NetMsg& message);
void CSLogin(DevServer& server, DevSession& session, NetMsg& message);
void CSGetVerificationNum(DevServer& server, DevSession& session, NetMsg& message);
void CSRegister(DevServer& server, DevSession& session, NetMsg& message);

// password_handlers.cpp
void CSFindPassYZM(DevServer& server, DevSession& session, NetMsg& message);
void CSChangePwdYZM(DevServer& server, DevSession& session, NetMsg& message);
void CSFindPWD(DevServer& server, DevSession& session, NetMsg& message);
void CSChangePWD(DevServer& server, DevSession& session, NetMsg& message);

// fight_handlers.cpp
void CSGetRoomInfo(DevServer& server, DevSession& session, NetMsg& message);
void CSShowReadPoint(DevServer& server, DevSession& session, NetMsg& message);
void CSCreateRoom(DevServer& server, DevSession& session, NetMsg& message);
void CSJoinRoom(DevServer& server, DevSession& session, NetMsg& message);
void CSRapidJoinRoom(DevServer& server, DevSession& session, NetMsg& message);
void CSLeaveRoom(DevServer& server, DevSession& session, NetMsg& message);
void CSRemoveRoom(DevServer& server, DevSession& session, NetMsg& message);
void CSChangeTeam(DevServer& server, DevSession& session, NetMsg& message);
void CSReady(DevServer& server, DevSession& session, NetMsg& message);
void CSCancelPassWord(DevServer& server, DevSession& session, NetMsg& message);
void CSStartFight(DevServer& server, DevSession& session, NetMsg& message);
void CSStartMatch(DevServer& server, DevSession& session, NetMsg& message);
void CSCancelMatch(DevServer& server, DevSession& session, NetMsg& message);
// Every flight message of a fighter (and of a computer pilot, "_Ai").
void RelayFlight(DevServer& server, DevSession& session, NetMsg& message);
void CSHit(DevServer& server, DevSession& session, NetMsg& message);
void CSDeathSync(DevServer& server, DevSession& session, NetMsg& message);
void CSRebirthSync(DevServer& server, DevSession& session, NetMsg& message);
void CSPropDestroy(DevServer& server, DevSession& session, NetMsg& message);
void CSGetFightInfo(DevServer& server, DevSession& session, NetMsg& message);

// paint_science_handlers.cpp: the paint and science pages' requests.
void AddPaintScienceHandlers(HandlerTable& table);
// Finishes the player's research items whose time is up (saved, each with a
// mail); false when none finished. The server's loop calls it now and then.
bool FinishDueResearch(DevServer& server, DevSession& session);

}  // namespace aero::devserver
