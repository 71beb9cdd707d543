// The own aircraft's stick input and reports against the scripted test
// server, and the relay setters.
#include <gtest/gtest.h>

#include "battle/player_control.h"
#include "net/catalogue/battle_sync_msgs.h"
#include "tests/battle/fight_fixture.h"
#include "tests/battle/hud_stick.h"

namespace aero::test {
namespace {

// Plays the own aircraft against a scripted server and checks which messages leave, in which order
// and when. Input comes from a HUD stick or the setters, frames are run, and the server's messages
// are then taken one by one. Finding CSGetFightInfo as the next name means that no other message
// was waiting before it, which is how the tests prove silence. SetUp connects first, then makes
// the stick and the aircraft, and turns position reports off so that they don't mix with the
// messages under test.
class SyncTest : public FightFixture {
 protected:
  void SetUp() override {
    FightFixture::SetUp();
    ASSERT_TRUE(server.Listening());
    // Heartbeats would otherwise turn up between the expected messages and break the checks on
    // what comes next.
    server.Ignore("HeatBeat");
    ASSERT_TRUE(Connect(server));
    stick = std::make_unique<HudStick>(scene());
    own = AddAircraft(Fighter(kOwnId), 0.5f);
    // Positions are reported from the first due frame; keep them out of the
    // way unless a test asks for them.
    own->PosSyncEnable = false;
    StartAll();
    host().RunFrames(1);
  }
  void TearDown() override {
    // The stick was built in the fixture's scene, so it goes before the fixture is torn down.
    stick.reset();
    FightFixture::TearDown();
  }

  proto::CSControlSycn ExpectControl() {
    auto m = server.Expect<proto::CSControlSycn>();
    // A missing message becomes -99, -99, which no stick gives, so the caller's comparison fails
    // and no empty result is read.
    return m ? *m : proto::CSControlSycn{-99, -99};
  }

  TestServer server;
  std::unique_ptr<HudStick> stick;
  PlayerControl* own = nullptr;
};

TEST_F(SyncTest, ASteadyHoldSendsOnceAtItsStartAndOnceAtRelease) {
  stick->Hold(30, 12);
  // Twenty frames of the same hold must give one message. A report on every frame would show up in
  // place of the release below.
  host().RunFrames(20);
  const proto::CSControlSycn first = ExpectControl();
  EXPECT_EQ(first.controlX, 1);
  EXPECT_EQ(first.controlY, 1);
  EXPECT_EQ(own->ControlDir, (ControlVector{1, 1}));
  stick->Release();
  host().RunFrames(20);
  const proto::CSControlSycn released = ExpectControl();
  EXPECT_EQ(released.controlX, 0);
  EXPECT_EQ(released.controlY, 0);
  EXPECT_EQ(NextSentName(server), proto::CSGetFightInfo::kName) << "nothing more";
}

TEST_F(SyncTest, OnlyTheSignOfTheHandleCountsAndTurnYInvertsThePitch) {
  struct Case {
    float x, y;
    bool turnY;
    int cx, cy;
  };
  // There is no dead zone: -0.01 already counts as a full -1, and exactly 0 stays 0. With turnY
  // the sign of y is reversed after that, so (-5, -70) gives (-1, 1).
  const Case cases[] = {
      {40, 40, false, 1, 1},     {40, -40, false, 1, -1}, {40, -40, true, 1, 1},
      {-0.01f, 0, false, -1, 0}, {0, 0.01f, true, 0, -1}, {-5, -70, true, -1, 1},
  };
  for (const Case& c : cases) {
    own->NetControlSync(7, 7);  // a value no stick gives, so every case reports
    root().IsTurnY = c.turnY;
    stick->Hold(c.x, c.y);
    host().RunFrames(1);
    const proto::CSControlSycn m = ExpectControl();
    EXPECT_EQ(m.controlX, c.cx) << c.x << ", " << c.y << " turnY " << c.turnY;
    EXPECT_EQ(m.controlY, c.cy) << c.x << ", " << c.y << " turnY " << c.turnY;
  }
}

TEST_F(SyncTest, WithoutTheHudTheVectorIsZeroAndThatIsReportedOnce) {
  stick->Hold(10, 10);
  host().RunFrames(1);
  ExpectControl();
  stick.reset();  // the HUD is gone
  // The first frame without the HUD reports the change to zero, and the others must add nothing.
  host().RunFrames(5);
  const proto::CSControlSycn m = ExpectControl();
  EXPECT_EQ(m.controlX, 0);
  EXPECT_EQ(m.controlY, 0);
  EXPECT_EQ(NextSentName(server), proto::CSGetFightInfo::kName);
}

TEST_F(SyncTest, GunAndBoostFlagsAreSentOnlyWhenTheyChange) {
  own->SetIsShoot(true);
  // The second call with the same value must send nothing, so the six calls make four messages,
  // taken below in the order of the calls.
  own->SetIsShoot(true);
  own->SetSpeedAdd(true);
  own->SetSpeedAdd(true);
  own->SetIsShoot(false);
  own->SetSpeedAdd(false);
  auto shootOn = server.Expect<proto::CSShootSync>();
  ASSERT_TRUE(shootOn);
  EXPECT_EQ(shootOn->shootOn, 1);
  auto boostOn = server.Expect<proto::CSAddSpeedSync>();
  ASSERT_TRUE(boostOn);
  EXPECT_EQ(boostOn->addSpeedOn, 1);
  auto shootOff = server.Expect<proto::CSShootSync>();
  ASSERT_TRUE(shootOff);
  EXPECT_EQ(shootOff->shootOn, 0);
  auto boostOff = server.Expect<proto::CSAddSpeedSync>();
  ASSERT_TRUE(boostOff);
  EXPECT_EQ(boostOff->addSpeedOn, 0);
  EXPECT_EQ(NextSentName(server), proto::CSGetFightInfo::kName);
  EXPECT_FALSE(own->GetIsShoot());
}

TEST_F(SyncTest, AloneNothingIsSentYetTheAircraftSteersFiresAndBoosts) {
  PlayerData::Instance().SetAloneInRoom(1);
  // Position reports are turned on here so that the silence checked at the end covers them too.
  own->PosSyncEnable = true;
  stick->Hold(-20, 0);
  own->SetIsShoot(true);
  own->SetSpeedAdd(true);
  RunUntilTime(2);
  EXPECT_EQ(own->ControlDir, (ControlVector{-1, 0}));
  EXPECT_TRUE(own->IsShoot);
  EXPECT_FLOAT_EQ(own->MoveSpeed, own->AddSpeedMoveSpeed);
  EXPECT_GT(own->LastPosSyncTime, 1.0f) << "the report's clock runs alone too";
  EXPECT_EQ(NextSentName(server), proto::CSGetFightInfo::kName);
}

TEST_F(SyncTest, PositionReportsLeaveStrictlyAfterTheInterval) {
  // Interval 0.5 s at 1/64 s frames: due when more than 32 frames passed, so
  // at 33/64, 66/64 and 99/64 by two seconds; never at exactly 0.5 s.
  own->PosSyncEnable = true;
  std::vector<float> sentAt;
  std::vector<eng::Vector3> where;
  while (eng::Time::Now() < 2.0) {
    const float before = own->LastPosSyncTime;
    host().RunFrames(1);
    // A changed report time is the sign that this frame sent one. The position is read right after
    // the frame and has to match what the message carried.
    if (own->LastPosSyncTime != before) {
      sentAt.push_back(own->LastPosSyncTime);
      where.push_back(own->object().transform().position());
    }
  }
  // Each interval counts from the last report, so the period is 33 frames and not 32. A fourth
  // report would come at 132 / 64 s, after the loop has ended.
  ASSERT_EQ(sentAt.size(), 3u);
  // Multiples of 1/64 are exact in a float, so the times can be compared without a tolerance.
  EXPECT_EQ(sentAt[0], 33.0f / 64);
  EXPECT_EQ(sentAt[1], 66.0f / 64);
  EXPECT_EQ(sentAt[2], 99.0f / 64);
  for (std::size_t i = 0; i < sentAt.size(); ++i) {
    auto m = server.Expect<proto::CSPosSync>();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->posX, where[i].x);
    EXPECT_EQ(m->posY, where[i].y);
    EXPECT_EQ(m->posZ, where[i].z);
    EXPECT_EQ(m->eulerY, 0.0f);
  }
  EXPECT_EQ(NextSentName(server), proto::CSGetFightInfo::kName);
}

TEST_F(SyncTest, RemoteAircraftNeverReport) {
  PlayerControl* other = AddAircraft(Fighter(2002));
  other->StartMove(true);
  host().RunFrames(1);
  stick->Hold(5, 5);
  other->NetControlSync(1, 1);
  host().RunFrames(40);
  // Both aircraft changed their control vectors, but there is one message to take. A second one,
  // from the remote aircraft, would appear as the next name.
  ExpectControl();  // the own aircraft's
  EXPECT_EQ(NextSentName(server), proto::CSGetFightInfo::kName);
}

TEST_F(SyncTest, RelaysSetTheStateAsTheyCome) {
  PlayerControl* other = AddAircraft(Fighter(2002, {0, 400, 0}));
  other->StartMove(true);
  other->NetControlSync(1, 0);
  host().RunFrames(10);
  const float speed = other->MoveSpeed;
  other->NetPosSync(12.5f, 333, -40, 10, 270, 5);
  // The values are read back with no frame in between, so the setter has to move the aircraft
  // itself and not leave it to the next step.
  EXPECT_EQ(other->object().transform().position(), (eng::Vector3{12.5f, 333, -40}));
  const eng::Vector3 e = other->object().transform().euler();
  EXPECT_NEAR(e.x, 10, 1e-3f);
  EXPECT_NEAR(e.y, 270, 1e-3f);
  EXPECT_NEAR(e.z, 5, 1e-3f);
  EXPECT_EQ(other->ControlDir, (ControlVector{1, 0})) << "the control vector stays";
  EXPECT_EQ(other->MoveSpeed, speed);

  other->NetControlSync(2, -3);  // not validated
  EXPECT_EQ(other->ControlDir, (ControlVector{2, -3}));
  // Any value other than 0 switches the flag on, as 2 does here and -1 does for the boost.
  other->NetShoot(2);
  EXPECT_TRUE(other->IsShoot);
  other->NetShoot(0);
  EXPECT_FALSE(other->IsShoot);
  other->NetAddSpeed(-1);
  EXPECT_TRUE(other->IsAddSpeed);
  // A down aircraft takes the relays too, and sends nothing.
  other->StartMove(false);
  other->NetShoot(1);
  EXPECT_TRUE(other->IsShoot);
  EXPECT_EQ(NextSentName(server), proto::CSGetFightInfo::kName);
}

}  // namespace
}  // namespace aero::test
