#pragma once
// The client's one server connection pointed at a scripted test server, and a
// way to tell "nothing was sent": a marker message sent last must be the next
// one the server sees.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/host/headless_host.h"
#include "net/catalogue/lobby_msgs.h"
#include "net/catalogue/msg_codec.h"
#include "net/net_center.h"
#include "tests/support/test_server.h"

namespace aero::test {

// Connects NetCenter's client to `server` as a logic server; the scene's root
// pumps it. False when it did not connect in time.
inline bool ConnectTo(TestServer& server, eng::HeadlessHost& host) {
  const int before = server.ConnectionCount();
  NetCenter::client().Connect(server.ClientHost(), server.Port(), ServerKind::LogicServer);
  return host.RunUntil([] { return NetCenter::client().IsConnected(); }, 5.0) &&
         server.WaitForConnections(before + 1);
}

// The name of the next message the server gets after everything sent so far.
inline std::string NextSentName(TestServer& server) {
  NetCenter::client().Send(proto::Build(proto::CSGetRankInfo{}));
  std::unique_ptr<NetMsg> next = server.NextMessage();
  if (!next) return "(nothing)";
  const std::string name = next->GetName();
  // The marker itself follows what came before it.
  if (name != proto::CSGetRankInfo::kName) server.ExpectMessage(proto::CSGetRankInfo::kName);
  return name;
}

}  // namespace aero::test
