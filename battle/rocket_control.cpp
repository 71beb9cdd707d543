/*
 * Flies a rocket with a routine that takes one step per frame until the explosion. StartMove
 * chooses the numbers and starts the routine; a step spends life, may turn the transform toward
 * the target, and then sets the body's velocity along the resulting forward direction. Expired
 * life, certain contacts and outside callers all end in Explode, whose flag the routine tests
 * before and after its wait. The live set lets other code walk the rockets without a scene search.
 */
#include "battle/rocket_control.h"

#include "engine/assets/templates.h"
#include "engine/core/collision.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/math/quaternion.h"
#include "engine/math/scalar.h"
#include "engine/math/vector3.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigid_body.h"

namespace aero {
namespace {

void SetChildActive(eng::SceneObject& rocket, const char* name, bool on) {
  if (eng::SceneObject* child = rocket.Find(name)) child->SetOwnActive(on);
}

bool ChildActive(const eng::SceneObject& object, KeptChild& child) {
  const eng::SceneObject* found = child.In(object);
  return found && found->activeInTree();
}

void SetChildActive(eng::SceneObject& rocket, KeptChild& child, bool on) {
  if (eng::SceneObject* found = child.In(rocket)) found->SetOwnActive(on);
}

// Turns the rocket toward `toward` by `fraction` (0..1) of the way: the two
// directions are blended component by component and the rocket faces the blend.
void SteerTowards(eng::Transform& t, eng::Vector3 toward, float fraction) {
  const eng::Vector3 to = toward.Normalized();
  // The clamp keeps a long frame from overshooting: with gain 6, a 0.25 s frame gives 1.5, which
  // becomes 1 and faces the target outright.
  const eng::Vector3 blend = eng::Vector3::Lerp(t.forward(), to, eng::math::ClampUnit(fraction));
  // Opposite directions blended halfway cancel out and leave nothing to face, so the old rotation
  // stays.
  if (blend.LengthSquared() > 1e-12f) t.SetRotation(eng::Quaternion::Facing(blend));
}

}  // namespace

ListedRocket::ListedRocket() {
  eng::detail::LiveSet<ListedRocket>::Instance().Add(this, liveSlot_);
}

// A copy enters the set with a slot of its own; liveSlot_ is deliberately not taken from `other`,
// whose entry must outlast this object.
ListedRocket::ListedRocket(const ListedRocket& other) : eng::Behaviour(other) {
  eng::detail::LiveSet<ListedRocket>::Instance().Add(this, liveSlot_);
}

ListedRocket::~ListedRocket() {
  eng::detail::LiveSet<ListedRocket>::Remove(liveSlot_);
}

const std::vector<ListedRocket*>& ListedRocket::All() {
  auto& set = eng::detail::LiveSet<ListedRocket>::Instance();
  set.PruneIfSparse();
  return set.items();
}

void RocketControl::OnStart() {
  FindParts();
}

void RocketControl::FindParts() {
  if (partsFound_) return;
  // Set before the look-ups, so a missing part is logged once and not at every step.
  partsFound_ = true;
  eng::SceneObject& self = object();
  if (eng::Templates::Exists(kExplodeTemplate)) {
    ExplodeEffect = kExplodeTemplate;
  } else {
    eng::Log::Error(std::string("missing template \"") + kExplodeTemplate + "\"");
  }
  eng::SceneObject* smoke = self.Find("Smoke");
  SmokeMain = smoke ? smoke->Get<eng::ParticleSystem>() : nullptr;
  Body = self.Get<eng::RigidBody>();
  if (!Body) eng::Log::Error("rocket " + self.name() + " has no rigid body");
}

void RocketControl::StartMove(int type) {
  MissileType = type;
  // Any other type keeps the field values and, matching neither branch of GuideStep, flies
  // straight until its life ends.
  if (type == 1) {
    LifeTime = 15;
    LockDistance = kType1Near;
    StraightTime = 0.4f;
    Speed = 80;
  } else if (type == 2) {
    LifeTime = 10;
    LockDistance = 65;
    StraightTime = 0.8f;
    Speed = 80;
  }
  StartRoutine(GuideMissile());
}

eng::Routine RocketControl::GuideMissile() {
  // Taken once, before a step can change Speed: 80 gives 240, and Speed reaching exactly this
  // value marks type 2's final run.
  const float boostSpeed = Speed * 3;
  for (;;) {
    if (IsExploded) co_return;
    co_await eng::WaitFrameTime{};
    // An explosion during the wait (a hit, a contact) ends the guidance
    // before another step: no flame on a spent rocket, no second explosion.
    if (IsExploded) co_return;
    if (!GuideStep(static_cast<float>(eng::Time::FrameTime()), boostSpeed)) co_return;
  }
}

eng::SceneObject* RocketControl::target() const {
  eng::SceneObject* t = Target.get();
  return t && !t->destroyRequested() ? t : nullptr;
}

bool RocketControl::GuideStep(float dt, float boostSpeed) {
  if (IsExploded) return false;
  FindParts();
  LifeTime -= dt;
  if (LifeTime <= 0) {
    Explode();
    return false;
  }
  eng::SceneObject& self = object();
  eng::Transform& t = self.transform();
  eng::SceneObject* aim = target();
  if (MissileType == 1) {
    if (StraightTime > 0) {
      StraightTime -= dt;
    } else if (aim && ChildActive(*aim, targetGraph_)) {
      SetChildActive(self, flame_, true);
      const eng::Vector3 toward = aim->transform().position() - t.position();
      // Two thresholds keep the steering from flickering: at 25 units or less the limit becomes
      // 50, so a rocket passing its target flies straight until it is more than 50 away, and then
      // the limit drops back to 25.
      if (toward.Length() > LockDistance) {
        LockDistance = kType1Near;
        SteerTowards(t, toward, dt * kType1Gain);
      } else {
        LockDistance = kType1Far;
      }
    } else {
      // This comes on top of the dt taken above, so 5.5 seconds of life last half a second. An
      // inactive "Graph" makes a target count as lost here, but not for type 2.
      LifeTime -= kLostTargetDrain * dt;
    }
  } else if (MissileType == 2) {
    if (StraightTime > 0) {
      StraightTime -= dt;
    } else if (aim) {
      if (Speed != boostSpeed) {
        const eng::Vector3 toward = aim->transform().position() - t.position();
        const float d = toward.Length();
        // With LockDistance 65 the turn is gentle from 65 outward and four times as quick down to
        // about 21.7, where steering ends.
        if (d >= LockDistance) {
          SteerTowards(t, toward, dt * kType2FarGain);
        } else if (d > LockDistance / 3) {
          SteerTowards(t, toward, dt * kType2NearGain);
          SetChildActive(self, flame_, true);
        } else {
          Speed = boostSpeed;  // the final run: straight on, no more steering
        }
      }
    } else {
      LifeTime -= kLostTargetDrain * dt;
    }
  }
  if (eng::RigidBody* body = Body.get()) body->SetVelocity(t.forward() * Speed);
  return true;
}

void RocketControl::Explode() {
  if (IsExploded) return;
  IsExploded = true;
  FindParts();
  eng::SceneObject& self = object();
  eng::SceneObject* effect = nullptr;
  if (!ExplodeEffect.empty()) {
    effect = eng::Templates::Copy(ExplodeEffect, self.transform().position(),
                                  eng::Quaternion::Identity());
  }
  if (eng::ParticleSystem* smoke = SmokeMain.get()) smoke->SetLoop(false);
  SetChildActive(self, "FlameThrower", false);
  if (eng::RigidBody* body = Body.get()) body->SetKinematic(true);
  SetChildActive(self, "Graph", false);
  // The object remains for kRemoveAfter seconds, so its colliders go off now and the spent rocket
  // hits nothing more.
  for (eng::BoxCollider* collider : self.GetAll<eng::BoxCollider>()) collider->SetEnabled(false);
  eng::Destroy(&self, kRemoveAfter);
  if (effect) eng::Destroy(effect, kRemoveAfter);
}

void RocketControl::OnCollide(const eng::Collision& collision) {
  const std::string& tag = collision.otherTag;
  if (tag == "FX" || tag == "barrier" || tag == "Prop") Explode();
}

}  // namespace aero
