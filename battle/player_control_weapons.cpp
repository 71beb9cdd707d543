// The aircraft's weapons: the gun routine, the rocket and flare buttons'
// checks and requests, the launches and their relay. Every client fires the
// gun of every aircraft (the shoot flag is relayed) and launches every
// relayed rocket and flare on its own copy of the launcher.
#include <string>

#include "battle/hud/control_panel.h"
#include "battle/player_control.h"
#include "battle/rocket_control.h"
#include "engine/assets/templates.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/math/quaternion.h"
#include "engine/math/scalar.h"
#include "engine/physics/rigid_body.h"
#include "net/catalogue/battle_sync_msgs.h"
#include "net/catalogue/msg_codec.h"
#include "net/net_center.h"
#include "net/player_data.h"
#include "shell/floating_tip.h"
#include "shell/root.h"

namespace aero {
namespace {

constexpr const char* kPlayerTag = "Player";
constexpr const char* kRocketTag = "Rocket";

// The alive aircraft named `userId` (the first match), or null.
eng::SceneObject* AliveAircraft(int userId) {
  for (eng::SceneObject* plane : eng::Scene::Current().FindAllByTag(kPlayerTag)) {
    if (eng::math::ParseDecimalName(plane->name()) != userId) continue;
    const eng::SceneObject* graph = plane->Find("Graph");
    // The first name match settles the answer: if that aircraft is down the result is null, even
    // when a later one carries the same number.
    return graph && graph->activeInTree() ? plane : nullptr;
  }
  return nullptr;
}

// Plays the source's own clip once at full volume.
void PlayOwnClip(eng::AudioSource* source) {
  if (source && !source->clip().empty()) source->PlayOnce(source->clip(), 1.0f);
}

}  // namespace

eng::Routine PlayerControl::ShootIE() {
  for (;;) {
    // The wait comes before the test, and the interval runs on whether or not the trigger is held.
    // A press therefore fires at the next tick, not at once, and a press released between two
    // ticks fires nothing.
    co_await eng::WaitSeconds{ShootInterval};
    if (IsShoot) FireShot(static_cast<float>(eng::Time::FrameTime()));
  }
}

void PlayerControl::FireShot(float dt) {
  eng::SceneObject* gun = GunTransform.get();
  if (!gun || BulletProjectileTemplate.empty()) return;  // logged at the start call
  PlayOwnClip(GunAudio.get());
  // The flash is optional and hangs under the gun. The bullet leaves even when the flash has no
  // template or its copy fails.
  if (!BulletImpactTemplate.empty()) {
    if (eng::SceneObject* flash = eng::Templates::Copy(BulletImpactTemplate, gun)) {
      eng::Destroy(flash, kMuzzleFlashSeconds);
    }
  }
  const eng::Transform& muzzle = gun->transform();
  eng::SceneObject* bullet =
      eng::Templates::Copy(BulletProjectileTemplate, muzzle.position(), muzzle.rotation());
  if (!bullet) return;  // logged by the loader
  const Root* root = Root::instance.get();
  if (eng::SceneObject* list = root ? root->BulletList.get() : nullptr) {
    // The bullet is already placed at the muzzle, so the new parent must not shift it. Without a
    // root or a list it stays where the copy put it.
    bullet->SetParent(list, /*keepWorldPlacement=*/true);
  }
  bullet->SetName(object().name());

  // Lead aim: the own gun aims at where its target will be about 30 frames on.
  ControlPanel* hud = ControlPanel::instance.get();
  // Only the own aircraft has a HUD target to aim at. Every other aircraft's bullet flies straight
  // along its muzzle on this client.
  eng::SceneObject* aim = hud && IsMySelf() ? hud->ShootTarget.get() : nullptr;
  if (aim) {
    // The lead is velocity times frame time times kLeadFrames. With 30 lead frames, a target at
    // 100 units per second and a frame of 0.02 s is led by 60 units. A target without a rigid body
    // is aimed at where it stands.
    eng::Vector3 lead = aim->transform().position();
    if (const auto* body = aim->Get<eng::RigidBody>())
      lead += body->velocity() * (dt * kLeadFrames);
    const eng::Vector3 toward = lead - bullet->transform().position();
    // A zero vector has no direction to face, so the bullet then keeps the muzzle's rotation.
    if (toward.LengthSquared() > 0)
      bullet->transform().SetRotation(eng::Quaternion::Facing(toward));
  }
  // This must follow the aiming above, since the velocity is taken from the bullet's final forward
  // axis. The aircraft's own speed is added so that the bullet pulls away from it.
  if (auto* body = bullet->Get<eng::RigidBody>()) {
    body->SetVelocity(bullet->transform().forward() * (MoveSpeed + kBulletExtraSpeed));
  }
  eng::Destroy(bullet, kBulletSeconds);
}

void PlayerControl::LaunchRocketCheck(int kind) {
  switch (kind) {
    case 1:
      RequestLaunch(1, LastRocket1Time, Rocket1Interval, Rocket1Count);
      break;
    case 2:
      RequestLaunch(2, LastRocket2Time, Rocket2Interval, Rocket2Count);
      break;
    case 3:
      RequestLaunch(3, LastHotCheatTime, HotCheatInterval, HotCheatCount);
      break;
    default:
      break;
  }
}

// Playing alone, a request that passes launches at once. Otherwise it only sends a message: the
// count and the cool-down change when the relay comes back through NetRocket and LaunchRocket.
void PlayerControl::RequestLaunch(int kind, float lastTime, float coolDown, int count) {
  if (count <= 0 || !eng::Time::HasPassedStrictly(lastTime, coolDown)) return;
  ControlPanel* hud = ControlPanel::instance.get();
  // A flare needs no lock and no HUD, so it is handled before both checks and carries 0 as its
  // target.
  if (kind == 3) {
    if (alone()) {
      LaunchRocket(0, 3, true);
      ShowAmmunition();
    } else {
      NetCenter::client().Send(proto::Build(proto::CSRocketSync{3, 0}));
    }
    return;
  }
  if (!hud) return;
  eng::SceneObject* lock = hud->LockObj.get();
  if (!lock) return LockFailure(kNoLockTip);
  const eng::SceneObject* graph = lock->Find("Graph");
  // The lock may outlive its aircraft, which switches off "Graph" when it goes down, so its state
  // is read again at the press.
  if (!graph || !graph->activeInTree()) return LockFailure(kLockDownTip);
  const int targetId = eng::math::ParseDecimalName(lock->name());
  if (targetId == 0) return LockFailure(kLockNoIdTip);
  if (alone()) {
    LaunchRocket(targetId, kind, true);
    // The HUD is refreshed after the launch because LaunchRocket is what lowers the counts.
    ShowAmmunition();
  } else {
    NetCenter::client().Send(proto::Build(proto::CSRocketSync{kind, targetId}));
  }
}

void PlayerControl::LockFailure(const char* tip) const {
  ShowFloatingTip(tip);
  PlayOnMusicMrg(LockErrorClip);
}

void PlayerControl::ShowAmmunition() const {
  if (!IsMySelf()) return;
  if (ControlPanel* hud = ControlPanel::instance.get()) {
    hud->UpdateAMMCount(Rocket1Count, Rocket2Count, HotCheatCount);
  }
}

void PlayerControl::PlayOnMusicMrg(const std::string& clip) {
  const Root* root = Root::instance.get();
  eng::SceneObject* musicMrg = root ? root->MusicMrg.get() : nullptr;
  eng::AudioSource* source = musicMrg ? musicMrg->Get<eng::AudioSource>() : nullptr;
  if (!source) {
    eng::Log::Error("no audio source on Root.MusicMrg for " + clip);
    return;
  }
  if (!clip.empty()) source->PlayOnce(clip, 1.0f);
}

// Both the launch when alone and the relay end here. A rocket that finds no alive target or no
// launcher returns before the sound, the count and the cool-down are touched. `consume` matters to
// rockets only; a flare always costs one.
void PlayerControl::LaunchRocket(int targetId, int kind, bool consume) {
  eng::SceneObject& self = object();
  // Every kind other than 1 and 2 counts as a flare here, not just 3. RelayBoundReached splits the
  // kinds the same way, and the two must agree.
  if (kind != 1 && kind != 2) {
    // A flare: every rocket chasing this aircraft loses it.
    PlayOwnClip(HotCheatAudio.get());
    if (eng::SceneObject* at = HotCheatTransform.get()) {
      if (eng::SceneObject* flare = eng::Templates::Copy(kHotCheatTemplate, at)) {
        eng::Destroy(flare, kHotCheatSeconds);
      }
    }
    for (eng::SceneObject* rocket : eng::Scene::Current().FindAllByTag(kRocketTag)) {
      auto* control = rocket->Get<RocketControl>();
      eng::SceneObject* chased = control ? control->target() : nullptr;
      // The target is compared by name, the aircraft's user id. `control` is not null here,
      // because `chased` comes from it.
      if (chased && chased->name() == self.name()) control->Target.reset();
    }
    // A relay is not checked against the count, so the count can fall below zero. RequestLaunch
    // takes zero and below as empty, and the saturating add stops at the integer limit instead of
    // overflowing.
    HotCheatCount = eng::math::SaturatingAdd(HotCheatCount, -1);
    LastHotCheatTime = static_cast<float>(eng::Time::Now());
    return;
  }
  eng::SceneObject* target = AliveAircraft(targetId);
  if (!target) {
    eng::Log::Info("aircraft " + self.name() + ": no alive target " + std::to_string(targetId) +
                   " for a rocket");
    return;
  }
  eng::SceneObject* launcher = RocketTransform.get();
  if (!launcher || RocketTemplate.empty()) return;  // logged at the start call
  if (consume) PlayOwnClip(RocketAudio.get());
  eng::SceneObject* rocket = eng::Templates::Copy(RocketTemplate, launcher->transform().position(),
                                                  launcher->transform().rotation());
  if (rocket) {
    // The rocket bears its launcher's name, by which RelayBoundReached counts it. The target is
    // set before StartMove so that the rocket sets off with it in place.
    rocket->SetName(self.name());
    auto* control = rocket->Add<RocketControl>();
    control->Target = target;
    control->StartMove(kind);
  }
  if (!consume) return;
  const float now = static_cast<float>(eng::Time::Now());
  if (kind == 1) {
    LastRocket1Time = now;
    Rocket1Count = eng::math::SaturatingAdd(Rocket1Count, -1);
  } else {
    LastRocket2Time = now;
    Rocket2Count = eng::math::SaturatingAdd(Rocket2Count, -1);
  }
}

bool PlayerControl::RelayBoundReached(int kind) const {
  if (kind != 1 && kind != 2) {
    // LaunchRocket hangs each flare under this object, so its children stand for the flares still
    // alive. Without the object no flare is made and the bound cannot be reached.
    const eng::SceneObject* at = HotCheatTransform.get();
    return at && at->childCount() >= static_cast<size_t>(kMaxRelayedFlares);
  }
  int alive = 0;
  for (eng::SceneObject* rocket : eng::Scene::Current().FindAllByTag(kRocketTag)) {
    const auto* control = rocket->Get<RocketControl>();
    // Rockets that have exploded or await destruction can still turn up in the tag search, but
    // they no longer take up a place.
    if (control && !control->IsExploded && !rocket->destroyRequested() &&
        rocket->name() == object().name()) {
      ++alive;
    }
  }
  return alive >= kMaxRelayedRockets;
}

void PlayerControl::NetRocket(int launcherId, int targetId, int kind) {
  // LaunchRocket would treat a negative kind as a flare, so it is dropped first.
  if (kind < 0) {
    eng::Log::Error("SCRocketSync: aircraft " + object().name() + " with kind " +
                    std::to_string(kind) + " ignored");
    return;
  }
  // The server relays what it is sent, without the launcher's counts or
  // cool-downs: a flood of relays must not fill the arena.
  if (RelayBoundReached(kind)) {
    eng::Log::Repeated(eng::LogLevel::Error, "SCRocketSync bound " + object().name(),
                       "SCRocketSync: aircraft " + object().name() +
                           " has as many rockets or flares alive as a relay may make; ignored");
    return;
  }
  LaunchRocket(targetId, kind, true);
  // Each client lowers the counts on its own copy of the launcher, but the HUD shows only the
  // local player's. It is updated even if the launch found no target, and then shows unchanged
  // numbers.
  if (launcherId == PlayerData::Instance().GetUserId()) {
    if (ControlPanel* hud = ControlPanel::instance.get()) {
      hud->UpdateAMMCount(Rocket1Count, Rocket2Count, HotCheatCount);
    }
  }
}

}  // namespace aero
