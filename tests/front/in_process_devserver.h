#pragma once
// The stand-in game server running in the test's own process, on ephemeral
// ports of 127.0.0.1, with its accounts in a folder of its own; stopped and
// joined when it goes. Also the road a new guest takes from the start screen
// into the lobby, as a driver script.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "tests/support/temp_folder.h"
#include "tools/devserver/dev_server.h"

namespace aero::test {

// Start screen → online → guest registration → login → lobby.
inline constexpr const char* kGuestToLobbyScript = R"(
  click LoginPanel/OnlineBtn
  wait-active LoginPanel/OnlineOptionList 5
  click LoginPanel/OnlineOptionList/KeyRegisterBtn
  wait-open TipPanel 5
  click TipPanel/AffirmBtn
  click LoginPanel/OnlineOptionList/LoginBtn
  click LoginPanel/LoginPage/LoginGameBtn
  wait-active LoginPanel/JoinGameBtn 5
  click LoginPanel/JoinGameBtn
  wait-open MainPanel 5
)";

// On the open paint page: unlock blue, preview it and save it.
inline constexpr const char* kSaveBluePaintSteps = R"(
  frames 30
  click MainPanel/SkinInfo/SkinBtn2
  frames 30
  click MainPanel/SkinInfo/ScanSkinBtn2
  click MainPanel/SkinInfo/SaveBtn
  wait-text MainPanel/OtherInfo/ColorText "涂料 :    蓝色" 5
)";

// On the open real-name page with its mobile number typed: the rest of the
// data, sent, and the new name "Thunder" shown.
inline constexpr const char* kRealNameThunderSteps = R"(
  type MainPanel/AccInfoPage/NameInputField "Thunder"
  type MainPanel/AccInfoPage/VeriCodeInputField "1234"
  type MainPanel/AccInfoPage/IDNameInputField "Zhang San"
  type MainPanel/AccInfoPage/IDInputField "110101199001011234"
  click MainPanel/AccInfoPage/RegisterBtn
  wait-text MainPanel/PlayerInfo/PlayerNameText "飞行员 : Thunder" 5
)";

class InProcessDevServer {
 public:
  InProcessDevServer() = default;
  InProcessDevServer(const InProcessDevServer&) = delete;
  InProcessDevServer& operator=(const InProcessDevServer&) = delete;
  ~InProcessDevServer() { Stop(); }

  // Opens the server with `options` (ports and accounts file set here) and
  // runs it on a thread of its own; the output goes nowhere unless given.
  ::testing::AssertionResult Start(devserver::DevOptions options,
                                   devserver::DevOutput output = {[](std::string_view) {},
                                                                  [](std::string_view) {}}) {
    if (data_.path().empty()) return ::testing::AssertionFailure() << "no folder for accounts";
    options.balancePort = 0;
    options.logicPort = 0;
    options.accountsFile = data_.path() / "accounts.tsv";
    server_ = std::make_unique<devserver::DevServer>(std::move(options), std::move(output));
    std::string error;
    if (!server_->Open(error)) return ::testing::AssertionFailure() << error;
    thread_ = std::thread([this] { server_->Run(); });
    return ::testing::AssertionSuccess();
  }
  void Stop() {
    if (server_) server_->Stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
  }

  int BalancePort() const { return server_->BalancePort(); }
  int LogicPort() const { return server_->LogicPort(); }
  int LinePort(int32_t line) const { return server_->LinePort(line); }

 private:
  eng::test::TempFolder data_;
  std::unique_ptr<devserver::DevServer> server_;
  std::thread thread_;
};

}  // namespace aero::test
