// The aircraft's set-up, flight step, arena bounds and StartMove on a
// headless fight with real physics, dt = fixed step = 1/64.
#include <gtest/gtest.h>

#include <cmath>

#include "battle/build_aircraft.h"
#include "battle/follow_cam_rig.h"
#include "battle/player_control.h"
#include "engine/core/log.h"
#include "engine/math/quaternion.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "tests/battle/fight_fixture.h"
#include "tests/support/expect_near.h"

namespace aero::test {
namespace {

using eng::Quaternion;
using eng::Vector3;

// Checks aircraft built from fighter records against numbers worked out by hand. Each test puts an
// aircraft into a state through its record, its relay setters, StartMove or a directly written
// transform, then reads back fields, body, effects and camera rig. A frame's flight step sets a
// velocity and a turn that the next frame's fixed step applies, so N frames give N - 1 applied
// steps, and several frame counts below rest on that. Tests that need the children found at start
// call StartAll and run a frame first. BorderCheck is then called by hand with no frame before the
// reading, so positions can be compared exactly.
constexpr float kTol = 1e-3f;

using eng::test::ExpectNear;

// Orientations compared by the angle between them, in degrees.
float AngleBetween(Quaternion a, Quaternion b) {
  return Quaternion::Angle(a, b);
}

std::vector<eng::SceneObject*> RootsNamed(eng::Scene& scene, const std::string& name) {
  std::vector<eng::SceneObject*> found;
  for (std::size_t i = 0; i < scene.rootCount(); ++i) {
    eng::SceneObject* o = scene.root(i);
    // Destroy leaves a request on the object, which may still be among the roots in the same
    // frame, so such objects are skipped. The arena test destroys the last case's effect and
    // counts the new one without a frame in between; without this check it could count both.
    if (o->name() == name && !o->destroyRequested()) found.push_back(o);
  }
  return found;
}

class FlightTest : public FightFixture {};

TEST_F(FlightTest, InitParameterSetsEveryValueAndTheBoostRates) {
  proto::FighterRecord r = Fighter(kOwnId);
  r.moveSpeed = 30;
  r.turnSpeed = 12;
  r.pitchSpeed = 8;
  r.maxHp = 250;
  r.addSpeedEnergy = 90;
  r.addSpeedEnergyRecover = 7;
  PlayerControl* pc = AddAircraft(r, 2.5f, 12);
  ASSERT_TRUE(pc);
  EXPECT_FLOAT_EQ(pc->PosSyncInterval, 2.5f);
  EXPECT_FLOAT_EQ(pc->RebirthInterval, 12);
  EXPECT_FLOAT_EQ(pc->BaseMoveSpeed, 30);
  EXPECT_FLOAT_EQ(pc->BaseTurnSpeed, 12);
  EXPECT_FLOAT_EQ(pc->BasePitchSpeed, 8);
  // The boost rates are worked out from the base rates: three times the speed, 3 x 30 = 90, and
  // twice the turn and pitch, 2 x 12 = 24 and 2 x 8 = 16.
  EXPECT_FLOAT_EQ(pc->AddSpeedMoveSpeed, 90);
  EXPECT_FLOAT_EQ(pc->AddSpeedTurnSpeed, 24);
  EXPECT_FLOAT_EQ(pc->AddSpeedPitchSpeed, 16);
  EXPECT_EQ(pc->Hp, 250);
  EXPECT_EQ(pc->MaxHp, 250);
  // The radar, rocket and flare values are not set in this test. They depend on what Fighter() and
  // the set-up supply, so a change there has to be followed here.
  EXPECT_EQ(pc->GetRadarPare(), (std::array<int, 3>{500, 20, 300}));
  EXPECT_EQ(pc->Rocket1Count, 4);
  EXPECT_EQ(pc->Rocket2Count, 2);
  EXPECT_EQ(pc->HotCheatCount, 3);
  EXPECT_FLOAT_EQ(pc->Rocket2Interval, 4);
  EXPECT_FLOAT_EQ(pc->HotCheatInterval, 8);
  EXPECT_FLOAT_EQ(pc->AddSpeedEnergy, 90);
  EXPECT_FLOAT_EQ(pc->MaxAddSpeedEnergy, 90);
  EXPECT_FLOAT_EQ(pc->AddSpeedEnergyRecover, 7);
  EXPECT_FLOAT_EQ(pc->ShootInterval, 0.1f);  // no record value changes it
  EXPECT_TRUE(pc->IsMySelf());
  EXPECT_FALSE(AddAircraft(Fighter(-3))->IsMySelf());
}

TEST_F(FlightTest, SkinNumbersPaintTheModelOrKeepTheTemplatesMaterial) {
  // The expected colour is read from a fresh copy of the template, so the test still holds when
  // the template's material is given another colour.
  const eng::Color own = eng::Templates::Copy("Player")
                             ->Find("Graph/Model/planemodel")
                             ->Get<eng::MeshRenderer>()
                             ->material()
                             .color;
  const eng::Color paint3 = eng::Material::Load("color/Mat_3")->color;
  // If both colours were the same, a skin that was never applied would pass unnoticed.
  ASSERT_NE(own, paint3);
  struct Case {
    int skin;
    eng::Color expected;
  };
  // Skin 3 has a paint. 0 and 9 both keep the template's colour, so a number without a paint is
  // accepted and changes nothing.
  for (const Case& c : {Case{0, own}, Case{3, paint3}, Case{9, own}}) {
    proto::FighterRecord r = Fighter(10 + c.skin);
    r.skinNum = c.skin;
    r.maxHp = 77;
    PlayerControl* pc = AddAircraft(r);
    auto* model = pc->object().Find("Graph/Model/planemodel")->Get<eng::MeshRenderer>();
    EXPECT_EQ(model->material().color, c.expected) << "skin " << c.skin;
    EXPECT_EQ(pc->MaxHp, 77) << "values are set whatever the skin";
  }
}

TEST_F(FlightTest, TheStartCallFindsTheChildrenAndTakesTheCameraRig) {
  PlayerControl* own = AddAircraft(Fighter(kOwnId, {10, 400, 20}, 90));
  PlayerControl* other = AddAircraft(Fighter(2002));
  // The child references are filled in by the start call, so a frame has to run before they are
  // read.
  StartAll();
  host().RunFrames(1);
  for (PlayerControl* pc : {own, other}) {
    EXPECT_TRUE(pc->Body);
    EXPECT_TRUE(pc->ThirdCamera);
    EXPECT_FALSE(pc->object().Find("ThirdCamera")->ownActive());
    EXPECT_TRUE(pc->GunTransform && pc->RocketTransform && pc->HotCheatTransform);
    EXPECT_TRUE(pc->ThroughEffectTran);
    EXPECT_TRUE(pc->GunAudio && pc->RocketAudio && pc->HotCheatAudio);
    EXPECT_EQ(pc->ExploreTemplate, "Effect/Explore");
    EXPECT_EQ(pc->RocketTemplate, "Effect/Rocket");
    EXPECT_EQ(pc->LockErrorClip, "Music/Other/LockError");
  }
  EXPECT_TRUE(own->AddSpeedEffectTran->ownActive());
  EXPECT_FALSE(other->AddSpeedEffectTran->ownActive());
  ASSERT_TRUE(rig);
  // The link goes both ways: the own aircraft holds the rig and the rig's Target is the own
  // aircraft. The other aircraft must take neither, or the camera would follow the wrong one.
  EXPECT_EQ(own->CamRig, rig);
  EXPECT_FALSE(other->CamRig);
  EXPECT_EQ(rig->Target.get(), &own->object());
}

// A held stick for N frames against the same steps composed here: each
// frame's turn is applied in the aircraft's own axes at the next fixed step,
// and the body moves by the velocity of the frame before.
TEST_F(FlightTest, AHeldStickTurnsInTheAircraftsAxesAndFliesAtMoveSpeed) {
  struct Case {
    int cx, cy;
    int frames;
    float yaw;
  };
  const Case cases[] = {{1, 0, 64, 0},    {-1, 0, 32, 90}, {0, 1, 64, 0},
                        {0, -1, 16, 180}, {1, 1, 128, 45}, {-1, 1, 64, 270}};
  int id = 3000;
  for (const Case& c : cases) {
    PlayerControl* pc = AddAircraft(Fighter(++id, {0, 400, 0}, c.yaw));
    pc->NetControlSync(c.cx, c.cy);
    pc->StartMove(true);
  }
  // This has to be at least the largest frame count in the table. A case with more frames would
  // never reach its check and would pass untested.
  const int most = 128;
  std::vector<Quaternion> rot(std::size(cases));
  std::vector<Vector3> pos(std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    rot[i] = Quaternion::Euler(0, cases[i].yaw, 0);
    pos[i] = {0, 400, 0};
  }
  for (int frame = 1; frame <= most; ++frame) {
    host().RunFrames(1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      const Case& c = cases[i];
      // Cases and aircraft are paired by index, which relies on the list keeping the order in
      // which the loop above added them. An aircraft added before that loop would shift every
      // pair.
      PlayerControl& pc = *aircraft[i];
      // Frame 1 only sets the first velocity and turn, so nothing is composed for it: a case of 64
      // frames gets 63 steps.
      if (frame > 1 && frame <= c.frames) {
        // This frame's fixed step applied the last frame's target and velocity.
        const float dt = static_cast<float>(kDt);
        // The position comes before the rotation because the velocity was set from the orientation
        // before this turn. Swapped, the path would use a forward axis that is one turn too new.
        pos[i] = pos[i] + (rot[i] * Vector3::Forward()) * pc.MoveSpeed * dt;
        // Multiplying on the right turns about the aircraft's own axes. Stick up is a negative x
        // angle, nose up, and stick right is a positive yaw with half as much negative roll. At a
        // turn speed of 10, one step of right stick is 10 / 64 = 0.156 degrees of yaw and -0.078
        // of roll.
        rot[i] = rot[i] * Quaternion::Euler(-c.cy * pc.PitchSpeed * dt, c.cx * pc.TurnSpeed * dt,
                                            -c.cx * pc.TurnSpeed * 0.5f * dt);
      }
      if (frame == c.frames) {
        const std::string what = "stick (" + std::to_string(c.cx) + ", " + std::to_string(c.cy) +
                                 ") for " + std::to_string(c.frames) + " frames";
        EXPECT_LT(AngleBetween(pc.object().transform().rotation(), rot[i]), 0.01f) << what;
        ExpectNear(pc.object().transform().position(), pos[i], 1e-2f, what);
        // The velocity is forward x MoveSpeed, whatever the orientation.
        ExpectNear(pc.Body->velocity(), pc.object().transform().forward() * pc.MoveSpeed, kTol,
                   what);
        pc.StartMove(false);
      }
    }
  }
}

TEST_F(FlightTest, AHeldRightStickTurnsRightAtTurnSpeedAndBanksRightAtHalf) {
  // A remote id is needed here: the own aircraft takes its control vector from the HUD's stick,
  // and without a HUD that is zero, which would wipe out the held 1, 0.
  PlayerControl* pc = AddAircraft(Fighter(kOwnId + 1));
  pc->NetControlSync(1, 0);
  pc->StartMove(true);
  host().RunFrames(65);  // 64 applied turns: one second
  const Vector3 e = pc->object().transform().euler();
  // 64 turns of 10 / 64 degrees make 10, and the bank of -5 reads as 355. Turning in the
  // aircraft's own axes while it banks mixes in a little pitch, hence the wide tolerance.
  EXPECT_NEAR(e.y, 10, 0.5f) << "heading";
  EXPECT_NEAR(e.z, 355, 0.5f) << "right wing lowered by half the yaw";
  EXPECT_GT(pc->object().transform().forward().x, 0);
  // Held on, the turn goes on: nothing stops it.
  host().RunFrames(64 * 20);
  EXPECT_GT(Quaternion::Angle(pc->object().transform().rotation(), Quaternion::Identity()), 90);
}

TEST_F(FlightTest, ThePitchGoesOnPastVertical) {
  proto::FighterRecord r = Fighter(kOwnId + 1, {0, 400, 0});
  r.pitchSpeed = 64;  // 1 degree a frame
  PlayerControl* pc = AddAircraft(r);
  pc->NetControlSync(0, 1);
  pc->StartMove(true);
  // 120 turns applied after 121 frames: the nose is 120 degrees up, over the top.
  host().RunFrames(121);
  const Vector3 f = pc->object().transform().forward();
  const float a = 120 * eng::math::kDegToRad;
  // At 120 degrees the forward axis is about (0, 0.866, -0.5). The negative z is the point of the
  // test: a pitch held at vertical would leave z at 0.
  ExpectNear(f, {0, std::sin(a), std::cos(a)}, 1e-3f, "forward after 120 degrees of pitch");
}

TEST_F(FlightTest, ACentredStickEasesTheBankBackWhilePitchAndHeadingStay) {
  PlayerControl* pc = AddAircraft(Fighter(kOwnId + 1));
  pc->NetPosSync(0, 400, 0, 350, 30, 40);  // nose 10 up, heading 30, banked 40
  pc->StartMove(true);
  host().RunFrames(64);
  const Vector3 e = pc->object().transform().euler();
  EXPECT_NEAR(e.x, 350, 0.05f);
  EXPECT_NEAR(e.y, 30, 0.05f);
  // About (1 - 0.5 dt) per frame: some 60 % of the bank left after a second.
  EXPECT_GT(e.z, 40 * 0.55f);
  // (1 - 0.5 / 64) to the power of 64 is about 0.61, so some 24 of the 40 degrees are left, inside
  // the band from 22 to 26.
  EXPECT_LT(e.z, 40 * 0.65f);
}

TEST_F(FlightTest, TheArenaWrapsStrictlyBeyondTheEdgeWithOneEffect) {
  struct Case {
    Vector3 from;
    Vector3 to;
    bool effect;
    Vector3 at;  // the crossing point of the last wrap
  };
  // The edges are at 1000 and -1000 on x and z. 1000 itself stays, while 1000.5 lands exactly on
  // -1000, so the overshoot is dropped and not carried over. The strict comparison matters for
  // that landing point: if the edge itself wrapped, the next check would send the aircraft
  // straight back.
  const Case cases[] = {
      {{0, 400, 1000}, {0, 400, 1000}, false, {}},
      {{5, 400, 1000.5f}, {5, 400, -1000}, true, {5, 400, 1000}},
      {{5, 400, -1000.25f}, {5, 400, 1000}, true, {5, 400, -1000}},
      {{1001, 300, 7}, {-1000, 300, 7}, true, {1000, 300, 7}},
      {{-1000.5f, 300, 7}, {1000, 300, 7}, true, {-1000, 300, 7}},
      {{-1000, 300, -1000}, {-1000, 300, -1000}, false, {}},
      // A corner: both wrap in one frame; the effect sits at the x crossing
      // point, whose z is already the wrapped one.
      {{1001, 300, 1002}, {-1000, 300, -1000}, true, {1000, 300, -1000}},
  };
  PlayerControl* pc = AddAircraft(Fighter(2002));
  StartAll();
  host().RunFrames(1);
  for (const Case& c : cases) {
    // The last case's effect would still be alive, since no frame runs between cases, and would
    // spoil this case's count.
    for (eng::SceneObject* old : RootsNamed(scene(), "ThroughEffectTran(Clone)")) {
      scene().Destroy(old);
    }
    // Stopped first, so that a playing system after the check can only have been started by that
    // check.
    pc->ThroughEffectTran->Get<eng::ParticleSystem>()->Stop();
    pc->object().transform().SetPosition(c.from);
    pc->BorderCheck();
    ExpectNear(pc->object().transform().position(), c.to, 0, "position");
    const auto effects = RootsNamed(scene(), "ThroughEffectTran(Clone)");
    ASSERT_EQ(effects.size(), c.effect ? 1u : 0u);
    // A wrap plays the aircraft's own particle system as well as the copy left behind at the
    // crossing point.
    EXPECT_EQ(pc->ThroughEffectTran->Get<eng::ParticleSystem>()->playing(), c.effect);
    if (!c.effect) continue;
    ExpectNear(effects[0]->transform().position(), c.at, 0, "effect");
    EXPECT_TRUE(effects[0]->Get<eng::ParticleSystem>()->playing());
  }
}

TEST_F(FlightTest, TheWrapEffectGoesAfterFiveSeconds) {
  PlayerControl* pc = AddAircraft(Fighter(2002));
  StartAll();
  host().RunFrames(1);
  pc->object().transform().SetPosition({0, 400, 1001});
  pc->BorderCheck();
  ASSERT_EQ(RootsNamed(scene(), "ThroughEffectTran(Clone)").size(), 1u);
  // Five seconds are 320 frames. The extra one lets the frame in which the time runs out pass
  // before the count.
  host().RunFrames(5 * 64 + 1);
  EXPECT_TRUE(RootsNamed(scene(), "ThroughEffectTran(Clone)").empty());
}

TEST_F(FlightTest, TheAltitudeIsClampedIntoTheBandAndTheOwnCameraPullsForThatFrame) {
  struct Case {
    float y;
    float expected;
    bool clamped;
  };
  root().MinHigh = 280;
  root().MaxHigh = 600;
  // Both ends belong to the band: 280 and 600 stay as they are, 279.5 and 600.5 are moved to the
  // nearest end. One check is enough however far out the aircraft is, as -50 shows.
  const Case cases[] = {{279.5f, 280, true}, {280, 280, false},   {400, 400, false},
                        {600, 600, false},   {600.5f, 600, true}, {-50, 280, true}};
  PlayerControl* own = AddAircraft(Fighter(kOwnId));
  PlayerControl* other = AddAircraft(Fighter(2002));
  StartAll();
  host().RunFrames(1);
  for (const Case& c : cases) {
    for (PlayerControl* pc : {own, other}) {
      pc->object().transform().SetPosition({1, c.y, 2});
      pc->BorderCheck();
      ExpectNear(pc->object().transform().position(), {1, c.expected, 2}, 0,
                 "y " + std::to_string(c.y));
    }
    // A check inside the band puts the rig back to 0 and 1. The case at 280 follows a clamped one,
    // so it would fail if the pull outlived the check that caused it.
    EXPECT_EQ(rig->CTDistance, c.clamped ? 1.0f : 0.0f) << c.y;
    EXPECT_EQ(rig->m_TurnSpeed, c.clamped ? 20.0f : 1.0f) << c.y;
  }
  // The band comes from the root.
  root().MinHigh = 300;
  own->object().transform().SetPosition({0, 290, 0});
  own->BorderCheck();
  EXPECT_EQ(own->object().transform().position().y, 300);
}

TEST_F(FlightTest, StartMoveSwitchesBetweenAliveAndDown) {
  PlayerControl* pc = AddAircraft(Fighter(2002, {3, 400, 4}));
  pc->NetControlSync(1, -1);
  StartAll();
  host().RunFrames(8);
  ASSERT_TRUE(pc->IsMove);
  EXPECT_TRUE(pc->alive());
  // Gun, boost and low hit points are set so that the checks below see them cleared or refilled,
  // and not merely at their defaults.
  pc->NetShoot(1);
  pc->NetAddSpeed(1);
  pc->Hp = 10;

  pc->StartMove(false);
  EXPECT_FALSE(pc->IsMove);
  EXPECT_FALSE(pc->alive());
  EXPECT_EQ(pc->ControlDir, ControlVector{});
  EXPECT_FALSE(pc->IsShoot);
  EXPECT_FALSE(pc->IsAddSpeed);
  EXPECT_EQ(pc->Body->velocity(), (Vector3{0, 0, 0}));
  // All the boxes are switched off while the aircraft is down, which takes it out of collisions
  // until StartMove(true) switches them on again.
  for (eng::BoxCollider* box : pc->object().GetAll<eng::BoxCollider>())
    EXPECT_FALSE(box->enabled());
  const Vector3 downAt = pc->object().transform().position();
  // Two effects mark the fall: FlyBoom is a root object left at the place, and Explore is a child
  // of the aircraft.
  ASSERT_EQ(RootsNamed(scene(), "FlyBoom(Clone)").size(), 1u);
  ExpectNear(RootsNamed(scene(), "FlyBoom(Clone)")[0]->transform().position(), downAt, 0, "boom");
  ASSERT_TRUE(pc->object().Find("Explore(Clone)"));
  // Down again while down (the server's echo of the same death): no second explosion.
  pc->StartMove(false);
  EXPECT_EQ(RootsNamed(scene(), "FlyBoom(Clone)").size(), 1u);
  // A down aircraft stays where it is; the effects go after 3 s.
  host().RunFrames(3 * 64 + 1);
  ExpectNear(pc->object().transform().position(), downAt, 0, "down and still");
  EXPECT_TRUE(RootsNamed(scene(), "FlyBoom(Clone)").empty());
  EXPECT_FALSE(pc->object().Find("Explore(Clone)"));

  pc->StartMove(true);
  EXPECT_TRUE(pc->IsMove);
  EXPECT_TRUE(pc->alive());
  // The hit points were set to 10 before the fall, so a full value shows that coming back to life
  // refills them.
  EXPECT_EQ(pc->Hp, pc->MaxHp);
  for (eng::BoxCollider* box : pc->object().GetAll<eng::BoxCollider>()) EXPECT_TRUE(box->enabled());
  // The first of these frames only sets the velocity again, so the distance comes from three
  // steps.
  host().RunFrames(4);
  EXPECT_GT((pc->object().transform().position() - downAt).Length(), 0.5f) << "flies again";
}

TEST_F(FlightTest, AnAircraftWithoutItsPartsIsLoggedNotACrash) {
  // The object has the id as its name but no body and no children, so each lookup the component
  // makes on it comes back empty.
  eng::SceneObject* bare = scene().Create(std::to_string(kOwnId));
  auto* pc = bare->Add<PlayerControl>();
  proto::FighterRecord record = Fighter(kOwnId);
  record.skinNum = 2;  // a paint with no model to put it on
  InitFromRecord(*pc, 5, 15, record);
  // Both directions of StartMove and some flight frames are run, since each of them reaches for
  // parts that are not there.
  pc->StartMove(true);
  host().RunFrames(3);
  pc->StartMove(false);
  host().RunFrames(1);
  EXPECT_TRUE(eng::Log::Contains(eng::LogLevel::Error, "has no rigid body"));
  EXPECT_TRUE(eng::Log::Contains(eng::LogLevel::Error, "\"Graph\""));
}

}  // namespace
}  // namespace aero::test
