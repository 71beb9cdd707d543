#pragma once
// One aircraft of the fight: the player's own, another human's or a computer
// pilot's. Every client flies every aircraft with the same flight step from a
// control vector that the aircraft's owner reports and the server relays.
// The own aircraft reads the virtual stick, reports its changes
// ("CSControlSycn", "CSShootSync", "CSAddSpeedSync") and its position
// ("CSPosSync") and feeds the HUD; the battle routing calls the relay setters
// (`NetPosSync`, `NetControlSync`, `NetShoot`, `NetAddSpeed`, `NetRocket`,
// `GetSciencePropEffect`) for every aircraft a relay names. Each aircraft
// runs its gun and boost routines; the own aircraft, and on the room master
// the computer pilots' aircraft, decide their own hits and deaths.
//
// The class is split by concern: player_control.cpp (set-up, start call,
// per-frame call, accessors), player_control_flight.cpp (flight step, arena
// bounds, alive and down), player_control_sync.cpp (stick, reports, relays)
// player_control_boost.cpp (boost energy), player_control_weapons.cpp (gun,
// rockets, flares) and player_control_damage.cpp (collisions, hits, deaths,
// supply props). Main thread only.
//
// Space: world units, left-handed (x right, y up, z forward), degrees.
#include <array>
#include <functional>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/collision.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/routine/routine.h"

namespace eng {
class RigidBody;
class AudioSource;
class Camera;
}  // namespace eng

namespace aero {

class FollowCamRig;

// The control vector: each component -1, 0 or 1 for the own aircraft; x
// steers yaw and roll (1 = right), y pitch (1 = nose up). Relayed values are
// taken as they come.
struct ControlVector {
  int x = 0;
  int y = 0;
  friend bool operator==(ControlVector, ControlVector) = default;
};

class PlayerControl : public eng::CopyableComponent<PlayerControl, eng::Behaviour> {
 public:
  static constexpr const char* kTypeName = "PlayerControl";
  const char* TypeName() const override { return kTypeName; }

  // Arena edge on x and z (wrap beyond it) in world units.
  static constexpr float kArenaEdge = 1000.0f;
  // Boost energy burnt per second of boost.
  static constexpr float kBoostDrain = 10.0f;
  // Share of the maximum energy that ends exhaustion.
  static constexpr float kRecoverShare = 0.1f;

  // ---- fields, in declared order (defaults are the creation values)
  eng::Ref<eng::RigidBody> Body;  // found at the start call
  float MoveSpeed = 20;           // world units per second
  float TurnSpeed = 10;           // yaw, degrees per second; roll is half of it
  float PitchSpeed = 10;          // degrees per second
  float BaseMoveSpeed = 20;
  float BaseTurnSpeed = 10;
  float BasePitchSpeed = 10;
  float AddSpeedMoveSpeed = 60;
  float AddSpeedTurnSpeed = 20;
  float AddSpeedPitchSpeed = 20;
  int RadarLength = 0;
  int LockMinDistance = 0;
  int LockMaxDistance = 0;
  int MaxHp = 0;
  float ShootInterval = 0.1f;  // seconds between gun shots
  float Rocket1Interval = 2;   // cool-downs, seconds
  float Rocket2Interval = 2;
  float HotCheatInterval = 10;
  int Hp = 100;
  int Rocket1Count = 100;
  int Rocket2Count = 100;
  int HotCheatCount = 20;
  float AddSpeedEnergy = 150;
  float MaxAddSpeedEnergy = 150;
  float AddSpeedEnergyRecover = 5;  // per second while not boosting
  ControlVector ControlDir;
  bool IsShoot = false;
  bool IsAddSpeed = false;
  bool PosSyncEnable = true;
  float LastPosSyncTime = 0;   // engine time, seconds
  float PosSyncInterval = 5;   // seconds
  float RebirthInterval = 15;  // seconds
  float LastRocket1Time = 0;   // engine times of the last launches
  float LastRocket2Time = 0;
  float LastHotCheatTime = 0;
  eng::Ref<eng::SceneObject> GunTransform;        // "Graph/Effect/Gun_Transform"
  eng::Ref<eng::SceneObject> RocketTransform;     // "Graph/Effect/Rocket_Transform"
  eng::Ref<eng::SceneObject> HotCheatTransform;   // "Graph/Effect/HotCheat_Transform"
  eng::Ref<eng::SceneObject> AddSpeedEffectTran;  // "Graph/Effect/AddSpeedEffectTran"
  eng::Ref<eng::SceneObject> ThroughEffectTran;   // "Graph/Effect/ThroughEffectTran"
  eng::Ref<eng::AudioSource> GunAudio;
  eng::Ref<eng::AudioSource> RocketAudio;
  eng::Ref<eng::AudioSource> HotCheatAudio;
  // Clip paths and template names; empty when the resource is missing.
  std::string LockErrorClip;             // "Music/Other/LockError"
  std::string GetPropClip;               // "Music/Other/GetProp"
  std::string BulletImpactTemplate;      // "Effect/Bullet_Impact"
  std::string BulletProjectileTemplate;  // "Effect/Bullet_Projectile"
  std::string ExploreTemplate;           // "Effect/Explore"
  std::string RocketTemplate;            // "Effect/Rocket"
  eng::Ref<eng::Camera> ThirdCamera;     // the camera on the child "ThirdCamera"
  std::string PlayerName;
  eng::Ref<FollowCamRig> CamRig;  // own aircraft only: the rig on "AutoCamRig"
  int teamNum = 0;
  int AiLv = 0;  // above 0: a computer pilot
  bool IsMove = false;

  // The boost routine's own state.
  bool isExhausted = false;   // the energy ran out; no boost until 10 % is back
  bool isPlusEffect = false;  // the boost jets and sound are on

  PlayerControl() = default;

  // ---- set-up (player_control.cpp)
  // Per-aircraft values from the fight start, in the order of its record.
  void InitParameter(float posSyncInterval, float rebirthInterval, float moveSpeed, float turnSpeed,
                     float pitchSpeed, int skinNum, int radarLength, int lockMinDistance,
                     int lockMaxDistance, int maxHp, int rocket1Count, int rocket2Count,
                     int hotCheatCount, float rocket1Interval, float rocket2Interval,
                     float hotCheatInterval, float addSpeedEnergy, float addSpeedEnergyRecover);
  // True when the object's name is the own user id in decimal.
  bool IsMySelf() const;
  int TeamNum() const { return teamNum; }
  void SetTeamNum(int value) { teamNum = value; }
  // [0] RadarLength, [1] LockMinDistance, [2] LockMaxDistance.
  std::array<int, 3> GetRadarPare() const {
    return {RadarLength, LockMinDistance, LockMaxDistance};
  }
  float GetRebirthInterval() const { return RebirthInterval; }
  // Alive while the child "Graph" is active.
  bool alive() const;

  void OnStart() override;
  void OnFrame() override;

  // ---- flight (player_control_flight.cpp)
  // One flight step of `dt` seconds: the roll eases back with the stick
  // centred, otherwise the turn of the control vector goes to the body as its
  // move-rotation target; the velocity becomes forward x MoveSpeed.
  void MoveCheck(float dt);
  // Wraps x and z beyond the arena edge, clamps the altitude into the band of
  // `Root` (MinHigh..MaxHigh), sets the follow camera's pull and shows the
  // wrap effect.
  void BorderCheck();
  // Alive (true) or down (false): the child "Graph", the box colliders, the
  // state flags and, going down, the explosion effects.
  void StartMove(bool on);

  // ---- input and sync (player_control_sync.cpp)
  // Own aircraft, every frame while alive, in this order.
  void ControlCheck();
  void PosSyncCheck();
  void PanelInfoCheck();
  // From the HUD (own aircraft): report only a change, never while alone.
  void SetIsShoot(bool on);
  void SetSpeedAdd(bool on);
  bool GetIsShoot() const { return IsShoot; }
  // Relays from the battle routing, for any aircraft; values as they come.
  void NetPosSync(float posX, float posY, float posZ, float eulerX, float eulerY, float eulerZ);
  void NetControlSync(int x, int y);
  void NetShoot(int on);
  void NetAddSpeed(int on);

  // ---- weapons (player_control_weapons.cpp)
  // Lock-failure tips of the rocket buttons.
  static constexpr const char* kNoLockTip = "火控系统未锁定到目标1";
  static constexpr const char* kLockDownTip = "火控系统未锁定到目标2";
  static constexpr const char* kLockNoIdTip = "火控系统未锁定到目标3";
  static constexpr const char* kHotCheatTemplate = "Effect/HotCheat";
  static constexpr double kMuzzleFlashSeconds = 0.25;
  static constexpr double kBulletSeconds = 2;
  static constexpr double kHotCheatSeconds = 5;
  static constexpr float kBulletExtraSpeed = 500;  // over the aircraft's speed
  static constexpr float kLeadFrames = 30;         // lead aim: frames of target motion
  // The gun routine: a shot every ShootInterval while IsShoot; the start call
  // starts it. Never ends by itself.
  eng::Routine ShootIE();
  // The HUD's rocket (1, 2) and flare (3) buttons; any other kind does nothing.
  void LaunchRocketCheck(int kind);
  // Count, cool-down and (rockets) lock checks, then the launch when alone or
  // the request "CSRocketSync".
  void RequestLaunch(int kind, float lastTime, float coolDown, int count);
  // Launches a rocket of kind 1 or 2 at the aircraft `targetId` (nothing
  // when it is gone or down), or any other kind: a flare. `consume` counts
  // it, starts the cool-down and plays the launch sound (rockets).
  void LaunchRocket(int targetId, int kind, bool consume);
  // The relay "SCRocketSync" on the launcher's copy; ignored (logged) once
  // this aircraft has kMaxRelayedRockets rockets or kMaxRelayedFlares flares
  // alive, far above what its cool-downs allow.
  void NetRocket(int launcherId, int targetId, int kind);
  static constexpr int kMaxRelayedRockets = 24;
  static constexpr int kMaxRelayedFlares = 4;
  bool RelayBoundReached(int kind) const;

  // ---- damage, death and props (player_control_damage.cpp)
  static constexpr int kBulletDamage = 10;
  static constexpr int kRocket1Damage = 40;
  static constexpr int kRocket2Damage = 80;
  static constexpr int kOtherRocketDamage = 10;
  static constexpr int kAmmoPropRockets = 10;
  static constexpr int kAmmoPropHotCheats = 3;
  // Who decides (own aircraft, or a computer pilot on the room master; only
  // while moving), then obstacle, bullet or rocket, or prop.
  void OnCollide(const eng::Collision& collision) override;
  // A supply prop's effect on this aircraft (kinds 1 to 4; others: the sound only).
  void GetSciencePropEffect(int kind);
  // Removes the prop `propId` from the arena: the battle manager's
  // DestroyScienceProp, installed at its start call (the battle cannot see
  // the manager). Empty: a taken prop stays, logged.
  static inline std::function<void(int propId)> destroyScienceProp;

  // ---- boost (player_control_boost.cpp)
  // The boost routine of this aircraft; the start call starts it.
  eng::Routine AddSpeedIE();
  // True when AddSpeedEnergy >= MaxAddSpeedEnergy x ratio.
  bool IsTraceAddSpped(float ratio) const;

  // ---- computer pilot senders (player_control_ai_senders.cpp): the room
  // master changes a computer pilot's aircraft and reports the change as the
  // "_Ai" message, the pilot's id first; alone, nothing is sent and rockets
  // and flares launch at once.
  void AiControlCheck(int aiId, ControlVector dir);
  void AiShootCheck(int aiId, bool on);
  void AiAddSpeedCheck(int aiId, bool on);
  void AiPosSyncCheck(int aiId);
  // Kinds 1 and 2 are rockets, 3 a flare (target 0); dropped while the
  // count is spent or the kind's cool-down runs.
  void AiRocketCheck(int aiId, int targetId, int kind);

 private:
  // One step of the boost routine over `dt` seconds.
  void AddSpeedStep(float dt);
  void SetBoostLook(bool plus);
  // The HUD's energy readout (own aircraft, HUD open).
  void ShowEnergy(float fraction) const;
  // Plays the wrap effect at `crossing`.
  void ShowThroughEffect(eng::Vector3 crossing);
  // Sends `message` unless alone.
  bool alone() const;
  // One gun shot (the gun routine's step); `dt` is the step's frame time.
  void FireShot(float dt);
  // The lock failure's tip and the lock-error sound.
  void LockFailure(const char* tip) const;
  // The own HUD's ammunition counts (own aircraft, HUD open).
  void ShowAmmunition() const;
  // The death follow-up after "CSDeathSync": the own HUD's IsDeath or the
  // computer pilot's rebirth countdown.
  void AfterDeath();
  // Plays `clip` once at full volume on Root.MusicMrg's source.
  static void PlayOnMusicMrg(const std::string& clip);
};

}  // namespace aero
