// The fight's timings a player sees, at the frame times players have (1/30
// to 1/144 s and a jittered run), always with the default fixed step of
// 0.02 s: the own aircraft, a remote human and a computer pilot flown by this
// client as the room master, with the HUD open, relayed through the real
// routing from a scripted server on 127.0.0.1. Each figure must hold within
// 2 % or one frame of what the fight's rules give it, at every frame rate,
// and at a steady frame rate on the exact frame.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "battle/ai_control.h"
#include "battle/build_aircraft.h"
#include "battle/hud/control_panel.h"
#include "battle/player_control.h"
#include "engine/assets/templates.h"
#include "engine/core/time.h"
#include "engine/host/frame_loop.h"
#include "engine/math/scalar.h"
#include "engine/physics/physics_world.h"
#include "net/catalogue/battle_msgs.h"
#include "net/catalogue/battle_sync_msgs.h"
#include "net/player_data.h"
#include "services_world.h"
#include "tests/battle/real_hud.h"
#include "tests/support/fighter_record.h"
#include "tests/support/test_server.h"

namespace aero::test {
namespace {

constexpr int kOwnId = 1001;
constexpr int kRemoteId = 2002;
constexpr int kPilotId = -3;
constexpr double kFixedStep = 0.02;
// The own aircraft's and the remote's rates from their fighter records.
constexpr float kTurnSpeed = 10;
constexpr float kPosSyncInterval = 5;

// A frame-rate case: a steady frame time, or (dt 0) frame times drawn from
// 8 to 25 ms.
struct Rate {
  const char* name;
  double dt;
};

class FrameRateFight : public ServicesWorld, public ::testing::WithParamInterface<Rate> {
 protected:
  void SetUp() override {
    ServicesWorld::SetUp();
    eng::Time::SetFixedStep(kFixedStep);
    ASSERT_TRUE(server.Listening());
    for (const char* name : {"HeatBeat", "CSPosSync", "CSPosSync_Ai", "CSControlSycn",
                             "CSControlSycn_Ai", "CSShootSync", "CSShootSync_Ai", "CSAddSpeedSync",
                             "CSAddSpeedSync_Ai", "CSGetFightInfo"}) {
      server.Ignore(name);
    }
    PrepareRealHud(SourceDir(), [this](const std::string& name, const std::string& json) {
      WriteTemplate(name, json);
    });
    PrepareFightAssets(SourceDir());
    BuildWithServices(/*paced=*/false);
    eng::PhysicsWorld::Install(host().loop());
    host().loop().AddHook(eng::FramePhase::FixedStep, [this] { ++fixedSteps; });
    BuildCameraRig(scene());
    ASSERT_TRUE(ConnectThenUnpace(server));
    PlayerData& profile = PlayerData::Instance();
    profile.SetUserId(kOwnId);
    profile.SetRoomMaster(1);
    profile.SetAloneInRoom(0);

    // Far apart, so nobody shoots anybody: the pilot has no one in range.
    own = AddAircraft(kOwnId, {0, 400, 0});
    remote = AddAircraft(kRemoteId, {300, 400, 0});
    pilot = AddAircraft(kPilotId, {-700, 400, -700});
    ASSERT_TRUE(own && remote && pilot);
    think = pilot->object().Add<AiControl>();
    panels().OpenPanel<ControlPanel>("", {600, 0});
    for (PlayerControl* pc : {own.get(), remote.get(), pilot.get()}) pc->StartMove(true);
    Frame();
    ASSERT_TRUE(ControlPanel::instance);
  }
  void TearDown() override {
    ServicesWorld::TearDown();
    eng::Time::SetFixedStep(0.02);
  }

  // An aircraft as the fight start builds it, heading +z.
  PlayerControl* AddAircraft(int id, eng::Vector3 at) {
    proto::FighterRecord record = Fighter(id, at);
    record.teamNum = id == kOwnId ? 1 : 2;
    record.aiLv = id < 0 ? 1 : 0;
    record.turnSpeed = kTurnSpeed;
    record.rocket1Count = 8;
    record.rocket2Count = 4;
    return BuildAircraft("Player", kPosSyncInterval, 15, record);
  }

  // The next frame's time: the case's own, or drawn from 8 to 25 ms.
  double NextDt() { return GetParam().dt > 0 ? GetParam().dt : jitter(random); }
  // The longest frame this case runs.
  double MaxDt() const { return GetParam().dt > 0 ? GetParam().dt : 0.025; }
  void Frame() {
    const double dt = NextDt();
    host().SetFrameTime(dt);
    host().RunFrames(1);
    lastDt = dt;
  }
  // Frames until `seconds` more of engine time have passed, `each` after each.
  void RunFor(
      double seconds, const std::function<void()>& each = [] {}) {
    const double end = eng::Time::Now() + seconds;
    while (eng::Time::Now() < end) {
      Frame();
      each();
    }
  }
  // Frames until `condition` holds or `seconds` of engine time have passed.
  bool RunUntilTime(const std::function<bool()>& condition, double seconds) {
    const double end = eng::Time::Now() + seconds;
    while (!condition()) {
      if (eng::Time::Now() >= end) return false;
      Frame();
    }
    return true;
  }
  // Frames until `condition` holds, giving the network up to 5 s of wall time.
  bool RunUntilWall(const std::function<bool()>& condition) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
      if (std::chrono::steady_clock::now() >= until) return false;
      Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // The engine times of the frames in which `value` changed, over `seconds`.
  template <class Read>
  std::vector<double> ChangesOver(double seconds, Read read) {
    std::vector<double> at;
    auto last = read();
    RunFor(seconds, [&] {
      const auto now = read();
      if (now != last) at.push_back(eng::Time::Now());
      last = now;
    });
    return at;
  }
  // Checks a span that ends on the first frame at or after `seconds`: at a
  // steady frame rate on exactly the frame that covers them, otherwise
  // within one frame (`early`: how much shorter it may be).
  void ExpectEndsOnTheFrameThatCovers(double span, double seconds, const char* what,
                                      double early = 1e-6) {
    EXPECT_GE(span, seconds - early) << what;
    EXPECT_LT(span, seconds + MaxDt() + 1e-6) << what;
    if (GetParam().dt > 0) {
      const double frames = std::ceil(seconds / GetParam().dt - 1e-6);
      EXPECT_NEAR(span, frames * GetParam().dt, 1e-6) << what << " ran a frame long";
    }
  }
  static std::vector<double> Gaps(const std::vector<double>& times) {
    std::vector<double> gaps;
    for (size_t i = 1; i < times.size(); ++i) gaps.push_back(times[i] - times[i - 1]);
    return gaps;
  }
  eng::SceneObject* HudNode(const char* path) {
    ControlPanel* hud = ControlPanel::instance.get();
    eng::SceneObject* root = hud ? hud->skinRoot.get() : nullptr;
    return root ? root->Find(path) : nullptr;
  }

  TestServer server;
  eng::Ref<PlayerControl> own, remote, pilot;
  eng::Ref<AiControl> think;
  int fixedSteps = 0;
  double lastDt = 0;

 private:
  std::mt19937 random{20261230};
  std::uniform_real_distribution<double> jitter{0.008, 0.025};
};

// A relayed stick held right turns at TurnSpeed (and rolls at half of it, so
// the aircraft turns about one body axis at |(10, 5)| degrees a second), and
// a held boost drains 10 energy a second of engine time.
TEST_P(FrameRateFight, TurnAndBoostDrainFollowEngineTime) {
  ASSERT_TRUE(server.Send(proto::SCControlSycn{kRemoteId, 1, 0}));
  ASSERT_TRUE(RunUntilWall([&] { return remote->ControlDir.x == 1; }));
  own->SetSpeedAdd(true);
  RunFor(0.2);  // the boost's first steps; the turn under way
  const eng::Quaternion from = remote->object().transform().rotation();
  const float energyFrom = own->AddSpeedEnergy;
  const double t0 = eng::Time::Now();
  RunFor(2.0);
  const double elapsed = eng::Time::Now() - t0;

  const double turned =
      eng::Quaternion::Angle(from, remote->object().transform().rotation()) / elapsed;
  const double turnRate = std::hypot(kTurnSpeed, kTurnSpeed * 0.5);
  EXPECT_NEAR(turned, turnRate, turnRate * 0.02) << "degrees a second";
  const double drained = (energyFrom - own->AddSpeedEnergy) / elapsed;
  EXPECT_NEAR(drained, 10, 10 * 0.02) << "energy a second";
  EXPECT_FLOAT_EQ(own->MoveSpeed, own->AddSpeedMoveSpeed) << "still boosting";
}

// The gun fires once per ShootInterval wait, each wait ending at the first
// frame where 0.1 s have passed.
TEST_P(FrameRateFight, TheGunFiresOncePerIntervalWait) {
  ASSERT_TRUE(server.Send(proto::SCShootSync{kRemoteId, 1}));
  ASSERT_TRUE(RunUntilWall([&] { return remote->IsShoot; }));
  std::set<std::pair<std::uint32_t, std::uint32_t>> seen;
  std::vector<double> shots;
  RunFor(1.5, [&] {
    for (eng::SceneObject* bullet : scene().FindAllByTag("FX")) {
      if (bullet->name() != std::to_string(kRemoteId)) continue;
      if (seen.insert({bullet->id().index, bullet->id().version}).second) {
        shots.push_back(eng::Time::Now());
      }
    }
  });
  const std::vector<double> gaps = Gaps(shots);
  ASSERT_GE(gaps.size(), 10u);
  const double interval = eng::math::AsDecimal(remote->ShootInterval);
  for (double gap : gaps) ExpectEndsOnTheFrameThatCovers(gap, interval, "a shot's wait");
}

// The computer pilot thinks at the first frame after each 0.1 s, and the own
// aircraft reports its position at the first frame after each 5 s.
TEST_P(FrameRateFight, PilotThinkAndPositionReportIntervals) {
  std::vector<double> thinks;
  std::vector<double> reports;
  float lastThink = think->LastThinkTime;
  float lastReport = own->LastPosSyncTime;
  RunFor(11.0, [&] {
    if (think->LastThinkTime != lastThink) thinks.push_back(eng::Time::Now());
    if (own->LastPosSyncTime != lastReport) reports.push_back(eng::Time::Now());
    lastThink = think->LastThinkTime;
    lastReport = own->LastPosSyncTime;
  });
  const std::vector<double> thinkGaps = Gaps(thinks);
  ASSERT_GE(thinkGaps.size(), 50u);
  const double thinkInterval = think->ThinkInterval;
  // Strictly after: never on the frame that makes the interval exactly.
  for (double gap : thinkGaps) {
    EXPECT_GT(gap, thinkInterval + 1e-6);
    EXPECT_LE(gap, thinkInterval + MaxDt() + 1e-6);
  }
  const std::vector<double> reportGaps = Gaps(reports);
  ASSERT_GE(reportGaps.size(), 1u);
  for (double gap : reportGaps) {
    EXPECT_GT(gap, kPosSyncInterval + 1e-6);
    EXPECT_LE(gap, kPosSyncInterval + MaxDt() + 1e-6);
  }
}

// A 3 s respawn countdown from the server and the 5 s countdown after the
// final board each end in the first frame in which their seconds have passed.
TEST_P(FrameRateFight, RespawnAndEndCountdownsLastTheirSeconds) {
  auto barShown = [this] {
    eng::SceneObject* bar = HudNode("ReFightProgress");
    return bar && bar->ownActive();
  };
  ASSERT_TRUE(server.Send(proto::SCNewRebirthTime{kOwnId, 3}));
  ASSERT_TRUE(RunUntilWall(barShown));
  const double respawnFrom = eng::Time::Now();
  ASSERT_TRUE(RunUntilTime([&] { return !barShown(); }, 10));
  ExpectEndsOnTheFrameThatCovers(eng::Time::Now() - respawnFrom, 3, "the respawn countdown");
  EXPECT_TRUE(server.ExpectMessage("CSRebirthSync")) << "the countdown's end asks for the respawn";

  proto::SCFightEnd end;
  end.result = 3;  // straight to the final board
  ASSERT_TRUE(server.Send(end));
  ASSERT_TRUE(RunUntilWall([] { return !ControlPanel::instance->isFighting; }));
  const double endFrom = eng::Time::Now();
  ASSERT_TRUE(RunUntilTime([] { return !ControlPanel::instance; }, 15));
  ExpectEndsOnTheFrameThatCovers(eng::Time::Now() - endFrom, 5, "the end countdown");
}

// Fight news queued together show one at a time, the next once the frame
// times summed from the showing step on reach the news interval.
TEST_P(FrameRateFight, NewsShowsAtItsPace) {
  ControlPanel* hud = ControlPanel::instance.get();
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(server.Send(proto::SCFightNews{1, "新闻" + std::to_string(i)}));
  }
  ASSERT_TRUE(RunUntilWall([&] { return hud->fightNewsQueue.size() == 3; }));
  std::vector<double> shown{eng::Time::Now()};
  size_t left = hud->fightNewsQueue.size();
  ASSERT_TRUE(RunUntilTime(
      [&] {
        if (hud->fightNewsQueue.size() < left) shown.push_back(eng::Time::Now());
        left = hud->fightNewsQueue.size();
        return left == 0;
      },
      5));
  ASSERT_EQ(shown.size(), 4u);
  // The first line may have shown a frame before the other three arrived, so
  // only the gaps between lines the count-down released are measured. The
  // showing step's own frame time counts, so with uneven frames a gap may
  // also fall short by up to a frame.
  for (double gap : Gaps({shown.begin() + 1, shown.end()})) {
    ExpectEndsOnTheFrameThatCovers(gap, eng::math::AsDecimal(hud->fightNewsInterval),
                                   "a news line's pace", MaxDt());
  }
}

INSTANTIATE_TEST_SUITE_P(PlayersFrameTimes, FrameRateFight,
                         ::testing::Values(Rate{"fps30", 1.0 / 30}, Rate{"fps60", 1.0 / 60},
                                           Rate{"fps64", 1.0 / 64}, Rate{"fps120", 1.0 / 120},
                                           Rate{"fps144", 1.0 / 144}, Rate{"jittered", 0}),
                         [](const ::testing::TestParamInfo<Rate>& info) {
                           return std::string(info.param.name);
                         });

// A centred stick ("SCControlSycn" 0, 0) and a position correction
// ("SCPosSycn") handled in one frame that runs no physics step, while the
// turn of an earlier frame still waits for that step: the aircraft stays at
// the corrected position and orientation. Computer pilots send both in one
// think step, so their echoes often arrive together.
class PositionCorrection : public FrameRateFight {};

TEST_P(PositionCorrection, IsNotUndoneByATurnWaitingForThePhysicsStep) {
  int checked = 0;
  for (int round = 0; round < 60 && checked < 12; ++round) {
    ASSERT_TRUE(server.Send(proto::SCControlSycn{kRemoteId, 1, 0}));
    ASSERT_TRUE(RunUntilWall([&] { return remote->ControlDir.x == 1; }));
    RunFor(0.05);  // turning: every frame leaves a turn for the next step
    const eng::Vector3 at{100.0f + static_cast<float>(round), 420, -50};
    const float yaw = 30.0f + 7.0f * static_cast<float>(round);
    ASSERT_TRUE(server.Send(proto::SCControlSycn{kRemoteId, 0, 0}));
    ASSERT_TRUE(server.Send(proto::SCPosSycn{kRemoteId, at.x, at.y, at.z, 0, yaw, 0}));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));  // both there before the frame
    const int steps = fixedSteps;
    Frame();
    const bool together =
        remote->ControlDir.x == 0 && remote->object().transform().position() == at;
    if (!together || fixedSteps != steps) {
      // Not the case looked for (they came apart, or this frame ran a step).
      ASSERT_TRUE(RunUntilWall([&] { return remote->ControlDir.x == 0; }));
      continue;
    }
    ASSERT_TRUE(RunUntilTime([&] { return fixedSteps > steps; }, 1));
    ASSERT_EQ(fixedSteps, steps + 1);
    const eng::Quaternion corrected = eng::Quaternion::Euler(0, yaw, 0);
    const eng::Transform& t = remote->object().transform();
    EXPECT_LT(eng::Quaternion::Angle(t.rotation(), corrected), 0.01f) << "round " << round;
    const eng::Vector3 moved = at + corrected * eng::Vector3::Forward() *
                                        (remote->MoveSpeed * static_cast<float>(kFixedStep));
    EXPECT_LT((t.position() - moved).Length(), 1e-3f) << "round " << round;
    ++checked;
  }
  EXPECT_GE(checked, 12) << "too few corrections came in a frame without a physics step";
}

INSTANTIATE_TEST_SUITE_P(ThreeFramesAStep, PositionCorrection,
                         ::testing::Values(Rate{"fps144", 1.0 / 144}),
                         [](const ::testing::TestParamInfo<Rate>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace aero::test
