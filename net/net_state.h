#pragma once
// Connect outcomes waiting for the main thread, and what a connect targets.
namespace aero {

// A connect outcome for the main thread. The client records only
// ConnectLogicServerSuccess, ConnectLogicServerFail and RandomConnectAddress;
// None means nothing is pending.
enum class NetState {
  None = 0,
  Close = 1,
  ConnectFail = 2,
  ConnectLogicServerSuccess = 3,
  ConnectLogicServerFail = 4,
  RandomConnectAddress = 5,
};

// What a connect targets: the load-balance server, which names a logic server,
// or a logic server, where the game's traffic goes.
enum class ServerKind {
  None = 0,
  BalancServer = 1,
  LogicServer = 2,
};

}  // namespace aero
