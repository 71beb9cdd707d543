// The main road against the stand-in server, in-process: start screen, guest
// registration, login, lobby, quick match against a computer pilot, the
// fight under the HUD, its end, and the lobby again; then a room shared with
// a second player on a raw connection, each seeing the other's aircraft move.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "battle/player_control.h"
#include "in_process_devserver.h"
#include "lobby_world.h"
#include "tests/tools/devserver/dev_client.h"

namespace aero::test {
namespace {

class FightRoadTest : public LobbyWorld {
 protected:
  void SetUp() override {
    LobbyWorld::SetUp();
    devserver::DevOptions options;
    options.fightSeconds = fightSeconds_;
    options.matchSize = 2;
    options.matchWait = 0;
    ASSERT_TRUE(server_.Start(options));
    PointBalanceAt("127.0.0.1", server_.BalancePort());
  }
  void TearDown() override {
    LobbyWorld::TearDown();
    server_.Stop();
  }
  // The app from its first frame to the open lobby, as a new guest.
  void ReachTheLobby() {
    Start();
    eng::PhysicsWorld::Install(host().loop());
    BuildLobbyDemo(*made.root);
    BuildCameraRig(scene());
    const eng::ScriptResult road = driver().RunText(kGuestToLobbyScript);
    ASSERT_EQ(road.exitCode, 0) << road.message;
  }
  int LogicPort() const { return server_.LogicPort(); }
  int fightSeconds_ = 3;

  // This client opens a room, a second player on a raw connection joins it
  // and gets ready, and this client starts the fight: the other's user id.
  int32_t FightInARoomWithARawPlayer(devserver::test::DevClient& other) {
    ReachTheLobby();
    const eng::ScriptResult room = driver().RunText(R"(
      click MainPanel/MatchBtn2
      click MainPanel/RoomGroup/CreateBtn
      click MainPanel/RoomGroup/CreatePage/CreateBtn
      wait-active MainPanel/RoomInfo 5
      expect-active MainPanel/RoomInfo/StartBtn true
    )");
    EXPECT_EQ(room.exitCode, 0) << room.message;
    EXPECT_TRUE(other.Send(devserver::test::Register(2)));
    const auto reg = other.Expect<proto::SCRegisterBack>();
    if (!reg) return 0;
    EXPECT_TRUE(other.Send(proto::CSLogin{reg->account, reg->password}));
    const auto login = other.Expect<proto::SCLoginBack>();
    if (!login) return 0;
    EXPECT_TRUE(other.Send(proto::CSRapidJoinRoom{}));
    EXPECT_TRUE(other.Expect<proto::SCRoomInfo>());
    EXPECT_TRUE(other.Send(proto::CSReady{1}));
    EXPECT_TRUE(RunUntil([this] { return MemberRows().size() == 2; }));
    const eng::ScriptResult start = driver().RunText(R"(
      wait 0.5
      click MainPanel/RoomInfo/StartBtn
      wait-open ControlPanel 15
    )");
    EXPECT_EQ(start.exitCode, 0) << start.message;
    return login->profile.userId;
  }

 private:
  InProcessDevServer server_;
};

TEST_F(FightRoadTest, QuickMatchFightEndAndBackToTheLobby) {
  ReachTheLobby();
  const eng::ScriptResult fight = driver().RunText(R"(
    click MainPanel/MatchBtn1
    wait-active MainPanel/CancelBtn 5
    wait-text MainPanel/WaitImg/TipText "开战倒计时" 10
    wait-open ControlPanel 15
    expect-closed MainPanel
  )");
  ASSERT_EQ(fight.exitCode, 0) << fight.message;
  const int own = PlayerData::Instance().GetUserId();
  eng::SceneObject* plane = scene().Find(std::to_string(own));
  ASSERT_NE(plane, nullptr);
  ASSERT_NE(scene().Find("-1"), nullptr) << "the computer pilot's aircraft";
  EXPECT_EQ(PlayerData::Instance().GetRoomMaster(), 1);
  EXPECT_EQ(PlayerData::Instance().GetAloneInRoom(), 1);
  // A few seconds of flight: the own aircraft moves.
  const eng::Vector3 from = plane->transform().position();
  ASSERT_TRUE(
      RunUntil([] { return ControlPanel::instance && !ControlPanel::instance->isFighting; }, 15))
      << "the fight did not end";
  EXPECT_GT((plane->transform().position() - from).Length(), 10.0f);

  // The way back: the result screen (closed by a tap), the final board and
  // its countdown, then the HUD opens the lobby and closes itself.
  const eng::ScriptResult back = driver().RunText(R"(
    wait-open FightOverPanel 5
    click FightOverPanel
    wait-closed FightOverPanel 2
    wait-active ControlPanel/FightInfo 2
    wait-open MainPanel 10
    wait-closed ControlPanel 2
  )");
  ASSERT_EQ(back.exitCode, 0) << back.message;
  host().RunFrames(2);
  ASSERT_NE(lobby(), nullptr);
  EXPECT_TRUE(Aircraft().empty());
  EXPECT_TRUE(made.root->MainCamera->ownActive());
  EXPECT_FALSE(made.root->Environment->ownActive());
  const eng::ScriptResult again = driver().RunText(R"(
    expect-interactable MainPanel/MatchBtn1 true
    click MainPanel/MatchBtn1
    wait-active MainPanel/CancelBtn 5
  )");
  EXPECT_EQ(again.exitCode, 0) << again.message;
}

TEST_F(FightRoadTest, TwoPlayersInOneRoomSeeEachOtherMove) {
  devserver::test::DevClient other(LogicPort());
  const int32_t otherId = FightInARoomWithARawPlayer(other);
  ASSERT_FALSE(HasFailure());
  const int own = PlayerData::Instance().GetUserId();
  ASSERT_NE(scene().Find(std::to_string(otherId)), nullptr) << "the other player's aircraft";
  EXPECT_EQ(PlayerData::Instance().GetAloneInRoom(), 0);

  // Each second of flight the other player reports a new place; this client
  // reports its own.
  std::vector<eng::Vector3> seen;  // the own aircraft, as the other player hears it
  for (int step = 0; step < 8; ++step) {
    const float x = 100.0f + 20.0f * static_cast<float>(step);
    ASSERT_TRUE(other.Send(proto::CSPosSync{x, 420, 30, 0, 90, 0}));
    host().RunFrames(16);
    while (std::unique_ptr<NetMsg> msg = other.Next(std::chrono::milliseconds(5))) {
      if (msg->GetName() != proto::SCPosSycn::kName) continue;
      const auto pos = proto::Read<proto::SCPosSycn>(*msg);
      if (pos.userId == own) seen.push_back({pos.posX, pos.posY, pos.posZ});
    }
  }
  eng::SceneObject* theirs = scene().Find(std::to_string(otherId));
  ASSERT_NE(theirs, nullptr);
  EXPECT_NEAR(theirs->transform().position().x, 240, 15)
      << "the other aircraft follows its reports";
  ASSERT_GE(seen.size(), 2u) << "the own aircraft's reports reach the other player";
  EXPECT_GT((seen.back() - seen.front()).Length(), 1.0f) << "and they move";
}

// With another human in the fight a launch waits for the server's relay: the
// own flare comes back to its launcher and is used up there (count and
// cool-down), and the other player's flare and rocket act on its aircraft here.
// The flares' cool-down runs from the fight's start: a fight long enough to use one.
class FightRoadWeaponsTest : public FightRoadTest {
 protected:
  FightRoadWeaponsTest() { fightSeconds_ = 30; }
};

TEST_F(FightRoadWeaponsTest, WithAnotherPlayerOwnAndOtherLaunchesActOnTheRelay) {
  devserver::test::DevClient other(LogicPort());
  const int32_t otherId = FightInARoomWithARawPlayer(other);
  ASSERT_FALSE(HasFailure());
  const int own = PlayerData::Instance().GetUserId();
  ASSERT_EQ(PlayerData::Instance().GetAloneInRoom(), 0);
  const eng::ScriptResult flare = driver().RunText(R"(
    wait 8.5
    expect-text ControlPanel/FlyState/RocketBtn3/CountText "热诱弹:3"
    click ControlPanel/FlyState/RocketBtn3
    wait-text ControlPanel/FlyState/RocketBtn3/CountText "热诱弹:2" 2
    click ControlPanel/FlyState/RocketBtn3
    wait 1
    expect-text ControlPanel/FlyState/RocketBtn3/CountText "热诱弹:2"
  )");
  EXPECT_EQ(flare.exitCode, 0) << flare.message << " (the own flare needs its relay)";

  eng::SceneObject* theirs = scene().Find(std::to_string(otherId));
  ASSERT_NE(theirs, nullptr);
  auto* control = theirs->Get<PlayerControl>();
  ASSERT_NE(control, nullptr);
  const int flares = control->HotCheatCount, rockets = control->Rocket1Count;
  ASSERT_TRUE(other.Send(proto::CSRocketSync{3, 0}));
  ASSERT_TRUE(other.Send(proto::CSRocketSync{1, own}));
  EXPECT_TRUE(RunUntil([&] { return control->HotCheatCount == flares - 1; }, 3))
      << "the other's flare";
  EXPECT_TRUE(RunUntil([&] { return control->Rocket1Count == rockets - 1; }, 3))
      << "the other's rocket";

  // The other player heard its own launches and the one flare of this client.
  int ownLaunches = 0, otherLaunches = 0;
  while (std::unique_ptr<NetMsg> msg = other.Next(std::chrono::milliseconds(50))) {
    if (msg->GetName() != proto::SCRocketSync::kName) continue;
    const auto launch = proto::Read<proto::SCRocketSync>(*msg);
    (launch.userId == own ? ownLaunches : otherLaunches) += 1;
  }
  EXPECT_EQ(ownLaunches, 1) << "one flare: the second press fell in the cool-down";
  EXPECT_EQ(otherLaunches, 2);
}

}  // namespace
}  // namespace aero::test
