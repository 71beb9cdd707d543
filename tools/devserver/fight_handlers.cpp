// The logic port's lobby and fight messages, handed to the fight host. A
// player who is not logged in is ignored by the host.
#include "net/catalogue/battle_msgs.h"
#include "net/catalogue/battle_sync_msgs.h"
#include "net/catalogue/lobby_msgs.h"
#include "net/catalogue/msg_codec.h"
#include "tools/devserver/dev_handlers.h"
#include "tools/devserver/dev_server.h"

namespace aero::devserver {
namespace {

// The same clock Run passes to Tick, so times taken in these handlers can be compared with the
// tick's.
FightHost::Clock::time_point Now() {
  return FightHost::Clock::now();
}

}  // namespace

void CSGetRoomInfo(DevServer& server, DevSession& s, NetMsg&) {
  server.Fights().GetRoomInfo(s);
}

// Takes the message and does nothing, without a reply. A name with no entry in the handler table
// would be logged as unknown instead.
void CSShowReadPoint(DevServer&, DevSession&, NetMsg&) {}

void CSCreateRoom(DevServer& server, DevSession& s, NetMsg& message) {
  // Anything thrown while decoding or in the host is caught by DevServer::Handle, here and in the
  // handlers below.
  server.Fights().CreateRoom(s, proto::Read<proto::CSCreateRoom>(message).roomPassword);
}

void CSJoinRoom(DevServer& server, DevSession& s, NetMsg& message) {
  const auto m = proto::Read<proto::CSJoinRoom>(message);
  server.Fights().JoinRoom(s, m.roomId, m.roomPassword);
}

void CSRapidJoinRoom(DevServer& server, DevSession& s, NetMsg&) {
  server.Fights().RapidJoinRoom(s);
}

void CSLeaveRoom(DevServer& server, DevSession& s, NetMsg&) {
  server.Fights().LeaveRoom(s);
}

// Two players are involved: s is the one asking, userId the one the message names.
void CSRemoveRoom(DevServer& server, DevSession& s, NetMsg& message) {
  server.Fights().RemoveFromRoom(s, proto::Read<proto::CSRemoveRoom>(message).userId);
}

void CSChangeTeam(DevServer& server, DevSession& s, NetMsg&) {
  server.Fights().ChangeTeam(s);
}

// The message carries the wanted state, so this passes a value on and does not toggle.
void CSReady(DevServer& server, DevSession& s, NetMsg& message) {
  server.Fights().Ready(s, proto::Read<proto::CSReady>(message).ready);
}

void CSCancelPassWord(DevServer& server, DevSession& s, NetMsg&) {
  server.Fights().CancelPassword(s);
}

// Takes the time at which the message is handled, as messages are processed between two ticks.
void CSStartFight(DevServer& server, DevSession& s, NetMsg&) {
  server.Fights().StartRoomFight(s, Now());
}

void CSStartMatch(DevServer& server, DevSession& s, NetMsg& message) {
  server.Fights().StartMatch(s, proto::Read<proto::CSStartMatch>(message).matchMode, Now());
}

void CSCancelMatch(DevServer& server, DevSession& s, NetMsg&) {
  server.Fights().CancelMatch(s);
}

// Passes the message on undecoded along with its name, so this one function can serve several
// message names.
void RelayFlight(DevServer& server, DevSession& s, NetMsg& message) {
  server.Fights().Relay(s, message.GetName(), message);
}

void CSHit(DevServer& server, DevSession& s, NetMsg& message) {
  server.Fights().Hit(s, proto::Read<proto::CSHit>(message), Now());
}

void CSDeathSync(DevServer& server, DevSession& s, NetMsg& message) {
  const auto m = proto::Read<proto::CSDeathSync>(message);
  // The order matters: first the player who died, then the killer.
  server.Fights().Death(s, m.userId, m.killerId, Now());
}

// Unlike a hit or a death, this hands the host no time.
void CSRebirthSync(DevServer& server, DevSession& s, NetMsg& message) {
  server.Fights().Rebirth(s, proto::Read<proto::CSRebirthSync>(message).userId);
}

void CSPropDestroy(DevServer& server, DevSession& s, NetMsg& message) {
  server.Fights().PropDestroy(s, proto::Read<proto::CSPropDestroy>(message));
}

void CSGetFightInfo(DevServer& server, DevSession& s, NetMsg&) {
  server.Fights().FightInfo(s);
}

}  // namespace aero::devserver
