// The load-balance port: it always names this server's own logic port.
#include "net/catalogue/service_msgs.h"
#include "tools/devserver/dev_handlers.h"
#include "tools/devserver/dev_server.h"

namespace aero::devserver {

void CSServerInfo(DevServer& server, DevSession& session, NetMsg&) {
  session.Send(proto::SCServerInfo{0, server.LogicHostForClients(session), server.LogicPort()});
  server.Warn(DevServer::Describe(session) + ": sent to logic port " +
              std::to_string(server.LogicPort()));
}

}  // namespace aero::devserver
