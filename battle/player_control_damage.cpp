// The aircraft's collisions: obstacles, bullets and rockets, supply props.
// Each client decides for its own aircraft, and the room master also for the
// computer pilots; every hit and death decided here is reported, and the
// server tells the other clients.
#include <string>
#include <string_view>

#include "battle/ai_control.h"
#include "battle/hud/control_panel.h"
#include "battle/player_control.h"
#include "battle/rocket_control.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/math/scalar.h"
#include "net/catalogue/battle_msgs.h"
#include "net/catalogue/battle_sync_msgs.h"
#include "net/catalogue/msg_codec.h"
#include "net/net_center.h"
#include "net/player_data.h"

namespace aero {
namespace {

constexpr std::string_view kBarrierTag = "barrier";
constexpr std::string_view kBulletTag = "FX";
constexpr std::string_view kRocketTag = "Rocket";
constexpr std::string_view kPropTag = "Prop";

template <proto::MessageLayout T>
void SendToServer(const T& message) {
  NetCenter::client().Send(proto::Build(message));
}

// The `index`-th piece of `name` cut at "_", parsed as a decimal int (0 when
// missing or not a number).
int NamePiece(std::string_view name, int index) {
  // Drops one piece per turn: for "12_3", index 0 gives 12 and index 1 gives 3.
  for (int i = 0; i < index; ++i) {
    const size_t cut = name.find('_');
    if (cut == std::string_view::npos) return 0;
    name.remove_prefix(cut + 1);
  }
  return eng::math::ParseDecimalName(name.substr(0, name.find('_')));
}

// A rocket that is gone or carries no RocketControl counts as type 0 and does 10 damage.
int RocketDamage(const eng::SceneObject* rocket) {
  const RocketControl* control = rocket ? rocket->Get<RocketControl>() : nullptr;
  const int type = control ? control->MissileType : 0;
  if (type == 1) return PlayerControl::kRocket1Damage;
  if (type == 2) return PlayerControl::kRocket2Damage;
  return PlayerControl::kOtherRocketDamage;
}

}  // namespace

// Sorts a collision by the other object's tag. Attackers and props are identified by the number in
// their object's name, so those names are part of the protocol here.
void PlayerControl::OnCollide(const eng::Collision& collision) {
  const bool decides = IsMySelf() || (PlayerData::Instance().GetRoomMaster() == 1 && AiLv > 0);
  if (!decides || !IsMove) return;
  const std::string& selfName = object().name();
  const int selfId = eng::math::ParseDecimalName(selfName);
  const std::string_view tag = collision.otherTag;

  if (tag == kBarrierTag) {
    // An obstacle kills whatever Hp is left, and Hp itself is not changed. The obstacle's parsed
    // name goes out in the killer's place.
    StartMove(false);
    SendToServer(proto::CSDeathSync{selfId, eng::math::ParseDecimalName(collision.otherName)});
    AfterDeath();
    return;
  }

  if (tag == kBulletTag || tag == kRocketTag) {
    if (Hp <= 0) return;
    const int attackerId = eng::math::ParseDecimalName(collision.otherName);
    // Comes before the rocket branch, so an own rocket neither explodes nor does damage here.
    if (std::to_string(attackerId) == selfName) return;  // its own gun or rocket
    int damage = kBulletDamage;
    if (tag == kRocketTag) {
      eng::SceneObject* rocket = collision.other.get();
      damage = RocketDamage(rocket);
      if (RocketControl* control = rocket ? rocket->Get<RocketControl>() : nullptr) {
        control->Explode();
      }
    }
    // The hit is reported with its full damage, before any death: Hp 50 less a kind 2 rocket's 80
    // gives -30, CSHit carries 80, and Hp is then set to 0.
    Hp -= damage;
    SendToServer(proto::CSHit{selfId, attackerId, damage});
    if (Hp <= 0) {
      Hp = 0;
      StartMove(false);
      SendToServer(proto::CSDeathSync{selfId, attackerId});
      AfterDeath();
    }
    // Placed after the clamp, so the HUD gets 0 and never a negative value.
    if (IsMySelf()) {
      if (ControlPanel* hud = ControlPanel::instance.get()) hud->UpdateHp(Hp, MaxHp);
    }
    return;
  }

  if (tag == kPropTag) {
    // A prop named "12_3" is prop 12 of kind 3; a 0 in either place means the name did not parse,
    // and the prop is ignored.
    const int propId = NamePiece(collision.otherName, 0);
    const int kind = NamePiece(collision.otherName, 1);
    if (propId == 0 || kind == 0) return;
    // Alone, the prop is removed and takes effect at once, the effect even when nothing can remove
    // the prop. Otherwise only the request goes out, and nothing changes on this aircraft yet.
    if (alone()) {
      if (destroyScienceProp) {
        destroyScienceProp(propId);
      } else {
        eng::Log::Error("no battle manager to remove the prop " + std::to_string(propId));
      }
      GetSciencePropEffect(kind);
    } else {
      SendToServer(proto::CSPropDestroy{selfId, propId, kind});
    }
  }
}

void PlayerControl::AfterDeath() {
  if (IsMySelf()) {
    // The HUD's death view: score board request and respawn countdown; the
    // respawn comes with the server's "SCRebirthSync".
    if (ControlPanel* hud = ControlPanel::instance.get()) hud->IsDeath();
    return;
  }
  // A computer pilot without an AiControl gets no rebirth countdown from here.
  if (AiLv > 0) {
    if (AiControl* pilot = object().Get<AiControl>()) pilot->StartAiRebirthIE(0);
  }
}

void PlayerControl::GetSciencePropEffect(int kind) {
  const bool own = IsMySelf();
  // Stays null for other aircraft: their values change below, but the HUD shows only the own ones.
  ControlPanel* hud = own ? ControlPanel::instance.get() : nullptr;
  if (own) PlayOnMusicMrg(GetPropClip);
  switch (kind) {
    case 1:
      // This also ends exhaustion, since the next boost step finds the energy above its threshold.
      AddSpeedEnergy = MaxAddSpeedEnergy;
      if (hud) hud->UpdateAddSpeed(1);
      break;
    case 2:
      Hp = MaxHp;
      if (hud) hud->UpdateHp(Hp, MaxHp);
      break;
    case 3:
      // Ammunition is not capped at its starting count, so 100 rockets become 110; the addition
      // stops at the integer limit instead of overflowing.
      Rocket1Count = eng::math::SaturatingAdd(Rocket1Count, kAmmoPropRockets);
      Rocket2Count = eng::math::SaturatingAdd(Rocket2Count, kAmmoPropRockets);
      HotCheatCount = eng::math::SaturatingAdd(HotCheatCount, kAmmoPropHotCheats);
      if (hud) hud->UpdateAMMCount(Rocket1Count, Rocket2Count, HotCheatCount);
      break;
    case 4:
      // A barrage: two free rockets at every alive enemy.
      for (eng::SceneObject* plane : eng::Scene::Current().FindAllByTag("Player")) {
        const int id = eng::math::ParseDecimalName(plane->name());
        const PlayerControl* other = plane->Get<PlayerControl>();
        // The team test also skips this aircraft itself. Three enemies draw six rockets, and
        // passing false leaves the ammunition and cool-downs untouched.
        if (id == 0 || !other || other->TeamNum() == TeamNum()) continue;
        LaunchRocket(id, 1, false);
        LaunchRocket(id, 2, false);
      }
      break;
    default:
      break;
  }
}

}  // namespace aero
