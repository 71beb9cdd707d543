// The aircraft's five computer-pilot senders and the pilot's respawn
// countdown, against a scripted server on 127.0.0.1: the "_Ai" reports byte
// for byte, sent only on a change (or when the timer or cool-down allows),
// none at all when alone, where rockets launch at once instead.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/ai_control.h"
#include "battle/ai_types.h"
#include "battle/weapon_types.h"
#include "fight_fixture.h"
#include "net/catalogue/battle_sync_msgs.h"
#include "tests/net/wire_bytes.h"

namespace aero::test {
namespace {

// Puts one computer pilot's aircraft through its senders and AiControl's respawn countdown, and
// checks what a scripted server received. SetUp connects first and then adds the pilot, and the
// tests share that connection and the simulated clock. Messages are taken off the server in the
// order they were sent, so each expectation also proves that nothing unexpected came before it.
// Where NextSentName gives "CSGetFightInfo", no report was waiting.
constexpr int kPilotId = -3;
using Bytes = std::vector<uint8_t>;

class AiSendersTest : public FightFixture {
 protected:
  void SetUp() override {
    FightFixture::SetUp();
    RegisterWeaponTypes();
    RegisterAiTypes();
    // Heartbeats would otherwise turn up between the reports, whose order the tests check.
    server.Ignore("HeatBeat");
    ASSERT_TRUE(Connect(server));
    pilot = AddAircraft(Fighter(kPilotId, {0, 400, 0}));
    ASSERT_NE(pilot, nullptr);
    host().RunFrames(1);
  }
  // The payload of the next message, which must be `name`.
  std::vector<uint8_t> Next(std::string_view name) {
    std::unique_ptr<NetMsg> m = server.ExpectMessage(name);
    // A missing message gives an empty payload, so the caller's comparison fails instead of a null
    // pointer being followed.
    return m ? m->Encode() : std::vector<uint8_t>{};
  }

  TestServer server;
  PlayerControl* pilot = nullptr;
};

TEST_F(AiSendersTest, ChangesAreReportedOnceWithTheExactLayouts) {
  pilot->AiControlCheck(kPilotId, {1, -1});
  pilot->AiControlCheck(kPilotId, {1, -1});  // no change: nothing
  pilot->AiShootCheck(kPilotId, true);
  pilot->AiShootCheck(kPilotId, true);
  pilot->AiAddSpeedCheck(kPilotId, true);
  // Going back to false is a change too, so two speed reports are expected below, first 1 and then
  // 0.
  pilot->AiAddSpeedCheck(kPilotId, false);
  EXPECT_EQ(pilot->ControlDir, (ControlVector{1, -1}));
  EXPECT_TRUE(pilot->IsShoot);
  EXPECT_FALSE(pilot->IsAddSpeed);
  EXPECT_EQ(Next("CSControlSycn_Ai"),
            Bytes(WireBytes().Str("CSControlSycn_Ai").I32(-3).I32(1).I32(-1)));
  EXPECT_EQ(Next("CSShootSync_Ai"), Bytes(WireBytes().Str("CSShootSync_Ai").I32(-3).I32(1)));
  EXPECT_EQ(Next("CSAddSpeedSync_Ai"), Bytes(WireBytes().Str("CSAddSpeedSync_Ai").I32(-3).I32(1)));
  EXPECT_EQ(Next("CSAddSpeedSync_Ai"), Bytes(WireBytes().Str("CSAddSpeedSync_Ai").I32(-3).I32(0)));
  // The repeated control and shoot calls left nothing behind: four reports came from six calls.
  EXPECT_EQ(NextSentName(server), "CSGetFightInfo");
}

TEST_F(AiSendersTest, PositionReportWaitsForItsIntervalAndCarriesTheEulerAngles) {
  pilot->object().transform().SetPosition({1, 400, -2.5f});
  pilot->object().transform().SetEuler({0, 90, 0});
  pilot->AiPosSyncCheck(kPilotId);  // 5 s not passed
  EXPECT_EQ(NextSentName(server), "CSGetFightInfo");
  // 5.25 s is a whole number of 1/64 s frames (336), so the time stored by the sender can be
  // compared exactly below.
  RunUntilTime(5.25);
  // Placed again so that nothing the frames in between did to the aircraft can show in the report.
  pilot->object().transform().SetPosition({1, 400, -2.5f});
  pilot->object().transform().SetEuler({0, 90, 0});
  pilot->AiPosSyncCheck(kPilotId);
  pilot->AiPosSyncCheck(kPilotId);  // the timer restarted
  const std::vector<uint8_t> payload = Next("CSPosSync_Ai");
  // The id first, then the position; the angles as read back from the turn.
  const Bytes head = WireBytes().Str("CSPosSync_Ai").I32(-3).F32(1).F32(400).F32(-2.5f);
  // The 12 bytes past the head are the three angles, four bytes each. They are left out of the
  // byte comparison because angles read back from a rotation need not be exactly the ones set.
  ASSERT_EQ(payload.size(), head.size() + 12);
  EXPECT_EQ(Bytes(payload.begin(), payload.begin() + head.size()), head);
  auto m = std::optional(proto::Read<proto::CSPosSync_Ai>(*NetMsg::FromPayload(payload)));
  EXPECT_EQ(m->aiId, kPilotId);
  EXPECT_EQ(m->posX, 1);
  EXPECT_EQ(m->posY, 400);
  EXPECT_EQ(m->posZ, -2.5f);
  EXPECT_NEAR(m->eulerY, 90, 0.01);
  EXPECT_EQ(pilot->LastPosSyncTime, 5.25f);
  EXPECT_EQ(NextSentName(server), "CSGetFightInfo");

  // Disabled: neither a report nor a restart.
  pilot->PosSyncEnable = false;
  // At 11 s, 5.75 s have passed since the last report, more than the 5 s interval, so only the
  // flag can hold the timer back.
  RunUntilTime(11);
  pilot->AiPosSyncCheck(kPilotId);
  EXPECT_EQ(pilot->LastPosSyncTime, 5.25f);
}

TEST_F(AiSendersTest, RocketRequestsRespectCountAndCoolDownAndPutTheKindFirst) {
  RunUntilTime(4.5);  // past every cool-down of the fixture (2, 4 s)
  // The call takes the target (11) before the kind (2), while the message carries the kind first.
  pilot->AiRocketCheck(kPilotId, 11, 2);
  EXPECT_EQ(Next("CSRocketSync_Ai"),
            Bytes(WireBytes().Str("CSRocketSync_Ai").I32(-3).I32(2).I32(11)));
  // Not launched yet: the same request goes again until the echo comes.
  pilot->AiRocketCheck(kPilotId, 11, 2);
  EXPECT_EQ(Next("CSRocketSync_Ai"),
            Bytes(WireBytes().Str("CSRocketSync_Ai").I32(-3).I32(2).I32(11)));

  // The clock stands at 4.5 s. With a last launch at 2.25 s, 2.25 s have passed, more than the 2 s
  // cool-down, so the request goes out. With 2.5 s exactly 2 s have passed and nothing goes: the
  // elapsed time must exceed the cool-down. The kind 2 case sits on the same boundary, 4.5 - 0.5 =
  // 4.
  const struct {
    int kind;
    int count;
    float last;
    bool sent;
    const char* what;
  } cases[] = {
      {1, 0, 0, false, "no rockets left"},
      {1, 1, 2.25f, true, "cool-down 2 s over"},
      {1, 1, 2.5f, false, "exactly the cool-down: not yet"},
      {2, 1, 0.5f, false, "cool-down 4 s not over"},
      {3, 1, 0, true, "a flare"},
      {3, 0, 0, false, "no flares left"},
      {4, 9, 0, false, "no such kind"},
      {0, 9, 0, false, "no such kind"},
  };
  for (const auto& c : cases) {
    // All three kinds get the same stock and last launch time, so a row's result depends on its
    // kind alone.
    pilot->Rocket1Count = pilot->Rocket2Count = pilot->HotCheatCount = c.count;
    pilot->LastRocket1Time = pilot->LastRocket2Time = c.last;
    pilot->LastHotCheatTime = c.last;
    // Lowered from the fixture's 8 s; at 4.5 s a flare last used at 0 would still be cooling down.
    pilot->HotCheatInterval = 4;
    pilot->AiRocketCheck(kPilotId, c.kind == 3 ? 0 : 11, c.kind);
    EXPECT_EQ(NextSentName(server), c.sent ? "CSRocketSync_Ai" : "CSGetFightInfo") << c.what;
  }
}

TEST_F(AiSendersTest, AloneNothingIsSentButTheChangesAndLaunchesHappen) {
  PlayerData::Instance().SetAloneInRoom(1);
  // The rocket launched below is aimed at id 11, so an aircraft with that id has to be in the
  // fight.
  PlayerControl* target = AddAircraft(Fighter(11, {0, 400, 60}));
  StartAll();
  RunUntilTime(8.5);  // past every cool-down (2, 4, 8 s)
  pilot->AiControlCheck(kPilotId, {-1, 1});
  pilot->AiShootCheck(kPilotId, true);
  pilot->AiAddSpeedCheck(kPilotId, true);
  pilot->AiPosSyncCheck(kPilotId);
  EXPECT_EQ(pilot->LastPosSyncTime, 8.5f) << "the timer restarts all the same";
  const int flares = pilot->HotCheatCount;
  const int rockets = pilot->Rocket1Count;
  pilot->AiRocketCheck(kPilotId, 0, 3);
  pilot->AiRocketCheck(kPilotId, 11, 1);
  // The stock drops within the call itself: no frame runs and no server echo comes between the
  // launch and this check.
  EXPECT_EQ(pilot->HotCheatCount, flares - 1);
  EXPECT_EQ(pilot->Rocket1Count, rockets - 1);
  EXPECT_EQ(pilot->LastRocket1Time, 8.5f);
  pilot->AiRocketCheck(kPilotId, 11, 1);  // in its cool-down now
  EXPECT_EQ(pilot->Rocket1Count, rockets - 1);
  EXPECT_EQ(pilot->ControlDir, (ControlVector{-1, 1}));
  EXPECT_TRUE(pilot->IsShoot);
  EXPECT_TRUE(pilot->IsAddSpeed);
  EXPECT_EQ(NextSentName(server), "CSGetFightInfo");
  (void)target;
}

// ---- respawn countdown

TEST_F(AiSendersTest, TheCountdownAsksForTheRespawnOnceAfterItsTime) {
  PlayerData::Instance().SetAloneInRoom(1);  // still sent when alone
  AiControl* ai = pilot->object().Add<AiControl>();
  host().RunFrames(1);
  ai->StartAiRebirthIE(1.5f);
  ai->StartAiRebirthIE(0.25f);  // ignored: one runs
  EXPECT_TRUE(ai->IsRebirthing);
  // The loop gives up after 10 s of simulated time, so a countdown that never ends fails the test
  // instead of hanging it.
  const double started = eng::Time::Now();
  while (ai->IsRebirthing && eng::Time::Now() < started + 10) host().RunFrames(1);
  const double took = eng::Time::Now() - started;
  // 15 waits of at least 0.1 s each, on 1/64 s frames (7 frames each).
  EXPECT_GE(took, 1.5);
  // Leaves one wait of slack: 15 waits of 7 frames make 105/64, about 1.64 s, against a bound of
  // 1.75 s. Had the second call replaced the first, the time would fall below the 1.5 s checked
  // above.
  EXPECT_LE(took, 16 * 7 / 64.0);
  auto m = server.Expect<proto::CSRebirthSync>();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->userId, kPilotId);
  EXPECT_EQ(NextSentName(server), "CSGetFightInfo");
}

TEST_F(AiSendersTest, ZeroSecondsMeanTheAircraftsOwnRespawnInterval) {
  pilot->RebirthInterval = 0.5f;
  AiControl* ai = pilot->object().Add<AiControl>();
  host().RunFrames(1);
  ai->StartAiRebirthIE(0);
  RunUntilTime(eng::Time::Now() + 0.25);
  EXPECT_TRUE(ai->IsRebirthing);
  // Half a second is five waits of 7 frames, about 0.55 s, so the countdown still runs at 0.25 s
  // and is over by 0.75 s.
  RunUntilTime(eng::Time::Now() + 0.5);
  EXPECT_FALSE(ai->IsRebirthing);
  EXPECT_TRUE(server.Expect<proto::CSRebirthSync>());
}

TEST_F(AiSendersTest, APilotKilledOnTheMasterCountsDownItsOwnInterval) {
  PlayerData::Instance().SetRoomMaster(1);
  pilot->AiLv = 1;
  pilot->RebirthInterval = 0.5f;
  AiControl* ai = pilot->object().Add<AiControl>();
  pilot->StartMove(true);
  host().RunFrames(1);
  // A started pilot may steer, shoot and report its position by itself. Those messages depend on
  // its decisions and would get in between the death and respawn messages expected here.
  server.Ignore("CSControlSycn_Ai");
  server.Ignore("CSAddSpeedSync_Ai");
  server.Ignore("CSShootSync_Ai");
  server.Ignore("CSPosSync_Ai");
  // The collision is handed over directly, without physics. Stopping the aircraft and starting the
  // countdown must both happen inside this call, as no frame runs before the checks.
  pilot->OnCollide({nullptr, "barrier", "rock"});
  EXPECT_FALSE(pilot->IsMove);
  EXPECT_TRUE(ai->IsRebirthing);
  EXPECT_TRUE(server.Expect<proto::CSDeathSync>());
  RunUntilTime(eng::Time::Now() + 0.75);
  EXPECT_FALSE(ai->IsRebirthing);
  auto m = server.Expect<proto::CSRebirthSync>();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->userId, kPilotId);
}

}  // namespace
}  // namespace aero::test
