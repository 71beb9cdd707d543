#pragma once
// A NetClient driven from the test thread, which plays the main thread: it
// calls Poll, and the recorded events show what reached the screens and on
// which thread.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "net/catalogue/catalogue.h"
#include "net/net_client.h"
#include "net/net_events.h"
#include "tests/support/test_server.h"

namespace aero::test {

// Records every call, in order, with the calling thread; optional reactions
// stand in for the screens and the battle manager.
struct RecordingEvents : NetEvents {
  void RandomConnectAddress() override { Note("RandomConnectAddress", onRandomConnect); }
  void ChangeLineFail() override { Note("ChangeLineFail", nullptr); }
  void NetConnectFailure() override { Note("NetConnectFailure", nullptr); }
  void NetConnectSucceed() override { Note("NetConnectSucceed", onSucceed); }
  void ChangeLineSuccess() override { Note("ChangeLineSuccess", nullptr); }
  void ShowDisconnectBox() override { Note("ShowDisconnectBox", nullptr); }

  int Count(const std::string& name) const {
    int n = 0;
    for (const std::string& c : calls) n += c == name;
    return n;
  }

  std::vector<std::string> calls;
  std::vector<std::thread::id> threads;
  std::function<void()> onRandomConnect;
  std::function<void()> onSucceed;

 private:
  void Note(const char* name, const std::function<void()>& then) {
    calls.emplace_back(name);
    threads.push_back(std::this_thread::get_id());
    if (then) then();
  }
};

class NetClientTest : public ::testing::Test {
 protected:
  NetClientTest() {
    eng::Time::Reset();
    // Log checks must see this test's lines only, also when the whole program runs.
    eng::Log::Clear();
    auto recording = std::make_unique<RecordingEvents>();
    events = recording.get();
    client.SetEvents(std::move(recording));
  }
  ~NetClientTest() override {
    client.Shutdown();
    eng::Time::Reset();
  }

  // Polls (as the frame loop would) until `done` holds; false after `timeout`.
  bool PollUntil(const std::function<bool()>& done,
                 std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      client.Poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // Waits without polling, for state the worker thread sets.
  static bool WaitCondition(const std::function<bool()>& done,
                            std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // Connects to `server` as a logic server and polls until the outcome arrived.
  // Connects as to a logic server; true once the client reports the
  // connection and the server has accepted it (the two can come in either
  // order on a busy machine).
  bool ConnectLogic(TestServer& server) {
    const int before = events->Count("NetConnectSucceed");
    const int accepted = server.ConnectionCount();
    client.Connect(server.ClientHost(), server.Port(), ServerKind::LogicServer);
    return PollUntil([&] { return events->Count("NetConnectSucceed") > before; }) &&
           server.WaitForConnections(accepted + 1);
  }
  // Records the texts of every "SCErrorTip" the client hands out.
  void RecordErrorTips() {
    client.dispatcher.AddHandler(
        "SCErrorTip", [this](NetMsg& msg) { tips.push_back(proto::Read<proto::SCErrorTip>(msg)); });
  }

  // The servers are declared by each test before use; the client, destroyed
  // first, never outlives what its handlers record into.
  std::vector<proto::SCErrorTip> tips;
  NetClient client;
  RecordingEvents* events = nullptr;  // owned by the client
  const std::thread::id mainThread = std::this_thread::get_id();
};

}  // namespace aero::test
