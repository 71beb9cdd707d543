// The stand-in as a service under misuse: a trickle of bytes does not keep a
// connection past the idle time-out, unfinished frames of all connections
// together are bounded, one address may fail only so many logins before its
// logins are refused unhashed, and a flood of one log line is written once and
// then counted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <thread>

#include "tests/tools/devserver/dev_client.h"
#include "tools/devserver/password_hash.h"
#include "tools/devserver/repeat_log.h"

namespace aero::devserver::test {
namespace {

TEST_F(DevServerTest, OnlyWholeMessagesKeepAConnectionAlive) {
  options.idleSeconds = 1;
  StartServer();
  auto trickle = Logic();
  auto talking = Logic();
  const std::vector<uint8_t> frame = EncodeFrame(proto::Build(proto::HeatBeat{}));
  // One byte of a frame every quarter second: never a whole message.
  for (int i = 0; i < 8; ++i) {
    ASSERT_TRUE(talking->Send(proto::HeatBeat{}));
    trickle->SendRaw({&frame[static_cast<size_t>(i) % frame.size()], 1});
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  EXPECT_TRUE(trickle->WaitClosed(std::chrono::milliseconds(100)));
  ASSERT_TRUE(talking->Send(proto::CSVersionCheck{"1.0.0"}));
  EXPECT_TRUE(talking->Expect<proto::SCVersionCheckBack>()) << "a talking client stays";
}

TEST_F(DevServerTest, UnfinishedFramesOfAllConnectionsAreBounded) {
  StartServer();
  // Each announces a frame of the largest length and sends most of it.
  constexpr size_t kPart = 9 * 1024 * 1024;
  std::vector<uint8_t> part(kPart, 'x');
  const int32_t length = kMaxFrameLength;
  std::memcpy(part.data(), &length, sizeof length);
  constexpr size_t kClients = DevServer::kMaxPartialBytes / kPart + 2;
  std::vector<std::unique_ptr<DevClient>> clients;
  for (size_t i = 0; i < kClients; ++i) {
    clients.push_back(Logic());
    clients.back()->SendRaw(part);
  }
  ASSERT_TRUE(WaitForLine(warned, "unfinished frames of all clients pass"));
  const auto closed = std::count_if(clients.begin(), clients.end(), [](const auto& c) {
    return c->WaitClosed(std::chrono::milliseconds(200));
  });
  EXPECT_GE(closed, 1);
  EXPECT_LT(closed, static_cast<long>(kClients)) << "only those past the bound";
  auto fresh = Logic();
  ASSERT_TRUE(fresh->Send(proto::CSVersionCheck{"1.0.0"}));
  EXPECT_TRUE(fresh->Expect<proto::SCVersionCheckBack>());
}

TEST_F(DevServerTest, AnAddressThatFailsLoginsWaitsBeforeItMayTryAgain) {
  std::filesystem::create_directories(options.accountsFile.parent_path());
  {
    std::ofstream out(options.accountsFile);
    out << "ace\t10001\tAce\t0\t0\t列兵\t0\t\t" << HashPassword("right", 1000) << "\n";
  }
  StartServer();
  DevClient logic(server->LogicPort());
  for (int i = 0; i < DevServer::kMaxFailedLogins; ++i) {
    ASSERT_TRUE(logic.Send(proto::CSLogin{"ace", "wrong"}));
    const auto tip = logic.Expect<proto::SCErrorTip>();
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->errorText, "账号或密码错误");
    EXPECT_TRUE(logic.Expect<proto::SCLoginBack>());
  }
  // Now even the right password is refused, unlooked at; silent logins too.
  ASSERT_TRUE(logic.Send(proto::CSLogin{"ace", "right"}));
  const auto limited = logic.Expect<proto::SCErrorTip>();
  ASSERT_TRUE(limited);
  EXPECT_EQ(limited->errorText, "登录失败次数过多,请稍后再试");
  const auto refused = logic.Expect<proto::SCLoginBack>();
  ASSERT_TRUE(refused);
  EXPECT_NE(refused->result, 0);
  ASSERT_TRUE(logic.Send(proto::CSSimulationLogin{"ace", "right"}));
  const auto silent = logic.Expect<proto::SCErrorTip>();
  ASSERT_TRUE(silent);
  EXPECT_EQ(silent->errorText, "登录失败次数过多,请稍后再试");
  // Another address is not held back.
  DevClient elsewhere(server->LogicPort(), "127.0.0.2");
  ASSERT_TRUE(elsewhere.Send(proto::CSLogin{"ace", "right"}));
  const auto ok = elsewhere.Expect<proto::SCLoginBack>();
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->result, 0);
}

TEST_F(DevServerTest, AFloodOfUnknownMessagesIsLoggedOnce) {
  StartServer();
  auto logic = Logic();
  NetMsg odd;
  odd.WriteString("CSNoSuchThing");
  const std::vector<uint8_t> frame = EncodeFrame(odd);
  std::vector<uint8_t> flood;
  for (int i = 0; i < 2000; ++i) flood.insert(flood.end(), frame.begin(), frame.end());
  ASSERT_TRUE(logic->SendRaw(flood));
  ASSERT_TRUE(logic->Send(proto::CSVersionCheck{"1.0.0"}));
  ASSERT_TRUE(logic->Expect<proto::SCVersionCheckBack>()) << "the server kept up";
  std::lock_guard lock(mutex);
  EXPECT_EQ(std::count_if(
                warned.begin(), warned.end(),
                [](const std::string& l) { return l.find("CSNoSuchThing") != std::string::npos; }),
            1);
}

TEST(RepeatLog, WritesAKeyOnceThenItsCountOncePerInterval) {
  std::vector<std::string> lines;
  RepeatLog log([&lines](std::string_view l) { lines.emplace_back(l); });
  const auto t0 = RepeatLog::Clock::time_point{} + std::chrono::hours(1);
  for (int i = 0; i < 100; ++i) log.Note("k", "line k", t0);
  log.Note("j", "line j", t0);
  EXPECT_EQ(lines, (std::vector<std::string>{"line k", "line j"}));
  log.Note("k", "line k", t0 + RepeatLog::kInterval);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2], "k: 100 more times");
  log.Flush(t0 + 2 * RepeatLog::kInterval);
  EXPECT_EQ(lines.size(), 3u) << "nothing new to count";

  // Ever new keys: past kMaxKeys they share one.
  lines.clear();
  for (int i = 0; i < 1000; ++i) log.Note("key" + std::to_string(i), "new key", t0);
  EXPECT_EQ(lines.size(), RepeatLog::kMaxKeys - 2 + 1);
  log.Flush(t0, /*force=*/true);
  EXPECT_EQ(lines.back(), std::string(RepeatLog::kOtherKey) + ": " +
                              std::to_string(1000 - (RepeatLog::kMaxKeys - 2) - 1) + " more times");
}

}  // namespace
}  // namespace aero::devserver::test
