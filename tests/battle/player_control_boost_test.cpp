// The boost routine: rates, drain, exhaustion and recovery, jets and clips.
// Steps run once per 1/64 s frame, so every energy value here is exact.
#include <gtest/gtest.h>

#include "battle/player_control.h"
#include "engine/audio/audio_source.h"
#include "engine/render/particle_system.h"
#include "tests/battle/fight_fixture.h"

namespace aero::test {
namespace {

// Flies aircraft for counted frames and checks energy, speeds, jet effects and engine clip against
// worked values. Flying starts an aircraft and spends one frame on starting its routine, so the
// frames a test runs afterwards are the steps it counts. The own aircraft's boost is requested
// with SetSpeedAdd, a remote one's with NetAddSpeed, and the change shows at the next step. Drain
// is 10/64 and recovery 5/64 a step, both exact in binary, which is why energies are compared with
// EXPECT_EQ.
class BoostTest : public FightFixture {
 protected:
  PlayerControl* Flying(int id) {
    PlayerControl* pc = AddAircraft(Fighter(id));
    pc->StartMove(true);
    host().RunFrames(1);  // the start call starts the routine
    return pc;
  }
  static bool Active(PlayerControl* pc, const char* path) {
    return pc->object().Find(path)->ownActive();
  }
  // The two looks exclude each other: on both sides exactly one of plasma and plasma_plus is
  // active, and isPlusEffect must agree with them.
  static void ExpectLook(PlayerControl* pc, bool plus) {
    EXPECT_EQ(Active(pc, "Graph/Effect/Jet_L/plasma"), !plus);
    EXPECT_EQ(Active(pc, "Graph/Effect/Jet_R/plasma"), !plus);
    EXPECT_EQ(Active(pc, "Graph/Effect/Jet_L/plasma_plus"), plus);
    EXPECT_EQ(Active(pc, "Graph/Effect/Jet_R/plasma_plus"), plus);
    EXPECT_EQ(pc->isPlusEffect, plus);
  }
  static eng::AudioSource* Engine(PlayerControl* pc) {
    return pc->object().Get<eng::AudioSource>();
  }
};

TEST_F(BoostTest, AHeldBoostDrainsTenASecondAtTheBoostRates) {
  PlayerControl* pc = Flying(kOwnId);
  pc->SetSpeedAdd(true);
  host().RunFrames(64);
  EXPECT_EQ(pc->AddSpeedEnergy, 140.0f);
  EXPECT_EQ(pc->MoveSpeed, 60.0f);
  EXPECT_EQ(pc->TurnSpeed, 20.0f);
  EXPECT_EQ(pc->PitchSpeed, 20.0f);
  // The flight step flies at the boost speed.
  EXPECT_NEAR(pc->Body->velocity().Length(), 60.0f, 1e-3f);
  // Released with energy left: base rates at the next step, then back up by 5
  // a second to full, where it stays.
  pc->SetSpeedAdd(false);
  host().RunFrames(1);
  EXPECT_EQ(pc->MoveSpeed, 20.0f);
  EXPECT_EQ(pc->TurnSpeed, 10.0f);
  EXPECT_EQ(pc->AddSpeedEnergy, 140.0f + 5.0f / 64);
  // From 140 and 5/64, 192 steps would add 15; the cap at 150 stops it.
  host().RunFrames(64 * 3);
  EXPECT_EQ(pc->AddSpeedEnergy, 150.0f);
  EXPECT_FALSE(pc->isExhausted);
}

TEST_F(BoostTest, ExhaustionHoldsTheBoostOffUntilATenthIsBack) {
  PlayerControl* pc = Flying(kOwnId);
  pc->AddSpeedEnergy = 1;  // 6.4 steps of drain
  pc->SetSpeedAdd(true);
  host().RunFrames(6);
  // 1 - 0.9375 leaves 0.0625, less than the 0.15625 a step takes, so the seventh step runs dry and
  // is clamped to 0.
  EXPECT_EQ(pc->AddSpeedEnergy, 1 - 6 * 10.0f / 64);
  EXPECT_FALSE(pc->isExhausted);
  host().RunFrames(1);
  EXPECT_EQ(pc->AddSpeedEnergy, 0.0f);
  EXPECT_TRUE(pc->isExhausted);
  EXPECT_EQ(pc->MoveSpeed, 60.0f) << "the step that ran dry keeps the boost rates";
  host().RunFrames(1);
  EXPECT_EQ(pc->MoveSpeed, 20.0f) << "the request is ignored while exhausted";
  ExpectLook(pc, false);
  // 15 energy (10 % of 150) at 5 a second: 192 steps; the held request then
  // boosts again.
  host().RunFrames(190);
  EXPECT_TRUE(pc->isExhausted);
  // One step came with the frame that checked the base rates, so 191 have recovered about 14.92,
  // just short of 15.
  EXPECT_EQ(pc->AddSpeedEnergy, 191 * 5.0f / 64);
  host().RunFrames(1);
  EXPECT_EQ(pc->AddSpeedEnergy, 15.0f);
  EXPECT_FALSE(pc->isExhausted);
  // The step that reaches 15 only clears the exhaustion; the boost rates and the drain return one
  // step later.
  host().RunFrames(1);
  EXPECT_EQ(pc->MoveSpeed, 60.0f);
  EXPECT_EQ(pc->AddSpeedEnergy, 15.0f - 10.0f / 64);
}

TEST_F(BoostTest, AFullTankLastsFifteenSecondsOfSteps) {
  PlayerControl* pc = Flying(kOwnId);
  pc->SetSpeedAdd(true);
  // 960 steps of 10/64 take exactly 150.
  host().RunFrames(15 * 64);
  EXPECT_EQ(pc->AddSpeedEnergy, 0.0f);
  EXPECT_FALSE(pc->isExhausted) << "exactly empty is not below 0";
  host().RunFrames(1);
  EXPECT_TRUE(pc->isExhausted);
}

TEST_F(BoostTest, JetsAndEngineClipFollowTheBoostOnlyOnTransitions) {
  root().isLockCamera = true;
  PlayerControl* own = Flying(kOwnId);
  PlayerControl* other = Flying(2002);
  ExpectLook(own, false);
  eng::ParticleSystem* ownEffect = own->AddSpeedEffectTran->Get<eng::ParticleSystem>();
  eng::ParticleSystem* otherEffect = other->AddSpeedEffectTran->Get<eng::ParticleSystem>();
  own->SetSpeedAdd(true);
  other->NetAddSpeed(1);
  host().RunFrames(1);
  for (PlayerControl* pc : {own, other}) {
    ExpectLook(pc, true);
    EXPECT_EQ(Engine(pc)->clip(), "Music/Jet_plus");
    EXPECT_TRUE(Engine(pc)->playing());
  }
  EXPECT_TRUE(ownEffect->playing());
  EXPECT_FALSE(otherEffect->playing());
  EXPECT_FALSE(other->AddSpeedEffectTran->activeInTree()) << "a remote aircraft's stays off";

  own->SetSpeedAdd(false);
  other->NetAddSpeed(0);
  host().RunFrames(1);
  for (PlayerControl* pc : {own, other}) {
    ExpectLook(pc, false);
    EXPECT_EQ(Engine(pc)->clip(), "Music/Jet");
  }
  EXPECT_FALSE(ownEffect->playing());
}

// The jets' plus look doesn't depend on the lock camera; the own aircraft's particle effect does.
TEST_F(BoostTest, WithoutLockCameraTheOwnBoostShowsNoParticles) {
  root().isLockCamera = false;
  PlayerControl* own = Flying(kOwnId);
  own->SetSpeedAdd(true);
  host().RunFrames(2);
  ExpectLook(own, true);
  EXPECT_FALSE(own->AddSpeedEffectTran->Get<eng::ParticleSystem>()->playing());
}

TEST_F(BoostTest, DownAircraftRegenerateAndTheRoutineKeepsRunning) {
  PlayerControl* pc = Flying(2002);
  pc->NetAddSpeed(1);
  host().RunFrames(64);
  // StartMove(false) also drops the boost request. The 64 steps before it took 150 to 140, and the
  // 64 after it bring back 5.
  pc->StartMove(false);
  EXPECT_FALSE(pc->IsAddSpeed);
  host().RunFrames(64);
  EXPECT_EQ(pc->AddSpeedEnergy, 145.0f);
}

TEST_F(BoostTest, IsTraceAddSppedComparesWithAShareOfTheMaximum) {
  PlayerControl* pc = AddAircraft(Fighter(2002));
  struct Case {
    float energy, ratio;
    bool expected;
  };
  // The limit is inclusive: 75 is exactly half of 150 and passes, 74.9 does not. A ratio of 0
  // passes even with an empty tank.
  for (const Case& c : {Case{75, 0.5f, true}, Case{74.9f, 0.5f, false}, Case{150, 1, true},
                        Case{0, 0, true}, Case{149, 1, false}}) {
    pc->AddSpeedEnergy = c.energy;
    EXPECT_EQ(pc->IsTraceAddSpped(c.ratio), c.expected) << c.energy << " at " << c.ratio;
  }
}

}  // namespace
}  // namespace aero::test
