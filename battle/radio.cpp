// The radar's set-up and its per-frame redraw of the blips.
#include "battle/radio.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "battle/hud/control_panel.h"
#include "battle/player_control.h"
#include "battle/rocket_control.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/math/quaternion.h"
#include "engine/ui/ui_image.h"
#include "net/player_data.h"

namespace aero {
namespace {

constexpr const char* kPlayerTag = "Player";
constexpr const char* kContainer = "BgImg/MyAirPos";

// Alive while its child "Graph" (looked up through `graph`) is active.
bool Alive(const eng::SceneObject& plane, KeptChild& graph) {
  const eng::SceneObject* found = graph.In(plane);
  return found && found->activeInTree();
}

int TeamOf(const eng::SceneObject& plane, KeptComponent<PlayerControl>& control) {
  const PlayerControl* found = control.In(plane);
  return found ? found->TeamNum() : 0;
}

// A turn of `degrees` about the screen's normal.
eng::Quaternion ScreenTurn(float degrees) {
  return eng::Quaternion::Euler(0, 0, degrees);
}

// A copy's name: the template's plus "(Clone)".
bool IsCopyOf(const eng::SceneObject& object, const eng::SceneObject& model) {
  constexpr std::string_view kCopySuffix = "(Clone)";
  const std::string_view name = object.name();
  return name.size() == model.name().size() + kCopySuffix.size() &&
         name.starts_with(model.name()) && name.ends_with(kCopySuffix);
}

// The last refresh's blips (the active children of the container), reused
// in order for this refresh's, each kind from its own list; a reused blip
// gets exactly what a fresh copy of its template shows, so the picture is
// the same as a rebuild. Left-overs and anything else go.
class BlipPool {
 public:
  // `kept` holds the lists of an earlier pool whose refresh left the
  // children as it found them; they are taken when the children still stand
  // so (the walk would sort them the same), else the children are walked.
  BlipPool(eng::SceneObject& container, const eng::SceneObject& plane,
           const eng::SceneObject& rocket, Radio::KeptBlips& kept)
      : container_(container),
        plane_(plane),
        rocket_(rocket),
        planeImage_(kept.planeImage.In(plane)),
        rocketImage_(kept.rocketImage.In(rocket)),
        kept_(kept),
        stamp_(container.childrenStamp()) {
    // The templates' names sort the children: they must be children too, so
    // that a rename changes the stamp; under a container being destroyed
    // every child is marked without a change of the stamp.
    const bool keepable = plane.parent() == &container && rocket.parent() == &container &&
                          !container.destroyRequested();
    if (keepable && kept.valid && kept.container == container.id() && kept.plane == plane.id() &&
        kept.rocket == rocket.id() && kept.stamp == stamp_) {
      planes_.swap(kept.planes);
      rockets_.swap(kept.rockets);
      planeImages_.swap(kept.planeImages);
      rocketImages_.swap(kept.rocketImages);
    } else {
      for (std::size_t i = 0; i < container.childCount(); ++i) {
        eng::SceneObject* old = container.child(i);
        if (!old->ownActive() || old->destroyRequested()) continue;
        if (IsCopyOf(*old, plane)) {
          planes_.push_back(old);
          planeImages_.push_back(old->Get<eng::UiImage>());
        } else if (IsCopyOf(*old, rocket)) {
          rockets_.push_back(old);
          rocketImages_.push_back(old->Get<eng::UiImage>());
        } else {
          eng::Destroy(old);
        }
      }
    }
    kept.valid = keepable;
    kept.container = container.id();
    kept.plane = plane.id();
    kept.rocket = rocket.id();
  }

  // The next blip of a kind and its image. An enemy's reused blip gets the
  // enemy's sprite at once rather than its template's first (the caller sets
  // the enemy's sprite on every enemy blip anyway).
  eng::SceneObject* Next(bool isPlane, bool enemy, eng::UiImage*& image) {
    std::vector<eng::SceneObject*>& kind = isPlane ? planes_ : rockets_;
    std::size_t& used = isPlane ? usedPlanes_ : usedRockets_;
    eng::SceneObject* blip = nullptr;
    image = nullptr;
    if (used < kind.size()) {
      image = (isPlane ? planeImages_ : rocketImages_)[used];
      blip = kind[used++];
      reusedAfterCopy_ = reusedAfterCopy_ || copied_;
      const eng::UiImage* original = isPlane ? planeImage_ : rocketImage_;
      if (image && original) {
        image->SetSprite(enemy ? std::string_view(Radio::kEnemySprite)
                               : std::string_view(original->sprite()));
      }
    } else {
      blip = eng::Scene::Current().Copy(isPlane ? plane_ : rocket_, &container_);
      copied_ = true;
      if (blip) image = blip->Get<eng::UiImage>();
    }
    if (blip) shown_.push_back(blip);
    return blip;
  }

  // Removes the left-overs and puts the shown blips in drawing order (a new
  // copy comes last among the children, a rebuild draws in shown order).
  void Finish() {
    for (std::size_t i = usedPlanes_; i < planes_.size(); ++i) eng::Destroy(planes_[i]);
    for (std::size_t i = usedRockets_; i < rockets_.size(); ++i) eng::Destroy(rockets_[i]);
    if (reusedAfterCopy_) {
      for (eng::SceneObject* blip : shown_) blip->MoveToLastSibling();
    }
    // Nothing copied, removed, moved or switched: the next walk would sort
    // the same children into the same lists.
    if (!kept_.valid || container_.childrenStamp() != stamp_) {
      kept_.valid = false;
      return;
    }
    kept_.stamp = stamp_;
    kept_.planes.swap(planes_);
    kept_.rockets.swap(rockets_);
    kept_.planeImages.swap(planeImages_);
    kept_.rocketImages.swap(rocketImages_);
  }

 private:
  eng::SceneObject& container_;
  const eng::SceneObject& plane_;
  const eng::SceneObject& rocket_;
  // The templates' images, looked up once: a refresh changes only blips.
  const eng::UiImage* planeImage_;
  const eng::UiImage* rocketImage_;
  Radio::KeptBlips& kept_;
  const std::uint64_t stamp_;  // the container's children as the pool found them
  std::vector<eng::SceneObject*> planes_, rockets_, shown_;
  std::vector<eng::UiImage*> planeImages_, rocketImages_;  // by place in planes_, rockets_
  std::size_t usedPlanes_ = 0, usedRockets_ = 0;
  bool copied_ = false, reusedAfterCopy_ = false;
};

}  // namespace

void Radio::OnStart() {
  instance = this;
  eng::SceneObject& self = object();
  Myself = &self;
  if (const PlayerControl* control = self.Get<PlayerControl>()) {
    RadioLength = static_cast<float>(control->GetRadarPare()[0]);
  } else {
    eng::Log::Error("radar on " + self.name() + ": no PlayerControl, range 0");
  }
  const ControlPanel* hud = ControlPanel::instance.get();
  eng::SceneObject* info = hud ? hud->RadarInfo.get() : nullptr;
  MyAirPos = info ? info->Find(kContainer) : nullptr;
  if (MyAirPos) {
    EnemyObj = MyAirPos->Find("OtherFly");
    RocketObj = MyAirPos->Find("Rocket");
  }
  if (!MyAirPos || !EnemyObj || !RocketObj) {
    eng::Log::Error(
        "the HUD has no radar panel (RadarInfo/BgImg/MyAirPos with OtherFly and "
        "Rocket): the radar draws nothing");
  }
  const std::string own = std::to_string(PlayerData::Instance().GetUserId());
  TargetList.clear();
  for (eng::SceneObject* plane : eng::Scene::Current().FindAllByTag(kPlayerTag)) {
    if (plane->name() != own) TargetList.emplace_back(plane);
  }
  StartRoutine(RefreshRadar());
}

eng::Routine Radio::RefreshRadar() {
  const float unitsPerPixel = RadioLength / kRadarRadius;
  for (;;) {
    co_await eng::WaitFrameTime{};
    Refresh(unitsPerPixel);
  }
}

eng::Vector2 Radio::BlipOffset(eng::Vector2 worldOffset, float unitsPerPixel) {
  // No range: every blip on the rim in its direction (the centre when it
  // sits right on us) rather than a division by zero.
  if (!(unitsPerPixel > 0)) {
    const float length = worldOffset.Length();
    return length > 0 ? worldOffset / length * kRadarRadius : eng::Vector2{0, 0};
  }
  eng::Vector2 offset = worldOffset / unitsPerPixel;
  if (offset.Length() >= kRadarRadius) offset = offset.Normalized() * kRadarRadius;
  return offset;
}

void Radio::Refresh(float unitsPerPixel) {
  IsLocked = false;
  eng::SceneObject* container = MyAirPos.get();
  eng::SceneObject* me = Myself.get();
  if (!me) {
    ClearBlips();
    return;
  }

  // The aircraft first (each with its place in TargetList), then the rockets.
  std::vector<eng::SceneObject*>& shownObjects = shown_;
  std::vector<std::size_t>& shownPlaces = shownPlaces_;
  shownObjects.clear();
  shownPlaces.clear();
  if (targetGraphs_.size() < TargetList.size()) {
    targetGraphs_.resize(TargetList.size(), KeptChild("Graph"));
  }
  if (targetControls_.size() < TargetList.size()) targetControls_.resize(TargetList.size());
  for (std::size_t i = 0; i < TargetList.size(); ++i) {
    if (eng::SceneObject* plane = TargetList[i].get(); plane && Alive(*plane, targetGraphs_[i])) {
      shownObjects.push_back(plane);
      shownPlaces.push_back(i);
    }
  }
  const std::size_t shownPlanes = shownObjects.size();
  const std::string own = std::to_string(PlayerData::Instance().GetUserId());
  const eng::Vector3 at = me->transform().position();
  // The rockets homing on us from within range, put in the tag search's order
  // (creation order) below: their places in the order are read only once
  // shown.
  ForEachRocketHomingOn(own, [&](eng::SceneObject& rocket, const RocketControl&) {
    if (!((rocket.transform().position() - at).Length() <= kRocketWarnDistance)) return;
    shownObjects.push_back(&rocket);
    IsLocked = true;
  });
  std::sort(shownObjects.begin() + static_cast<std::ptrdiff_t>(shownPlanes), shownObjects.end(),
            [](const eng::SceneObject* a, const eng::SceneObject* b) {
              return a->serial() < b->serial();
            });
  if (!container || !EnemyObj || !RocketObj) {
    ClearBlips();
    return;
  }

  BlipPool pool(*container, *EnemyObj, *RocketObj, keptBlips_);
  const float myYaw = me->transform().eulerY();
  const int myTeam = TeamOf(*me, myControl_);
  const eng::Vector2 mine = TransPos(at);
  container->transform().SetRotation(ScreenTurn(myYaw));
  // A blip under the container turns by the container's inverse turn, taken
  // once: what SetRotation gives a child of it, bit for bit.
  const eng::Quaternion unturn = eng::Quaternion::Inverse(container->transform().rotation());
  for (std::size_t i = 0; i < shownObjects.size(); ++i) {
    eng::SceneObject* shown = shownObjects[i];
    const eng::Transform& t = shown->transform();
    const eng::Vector2 offset = BlipOffset(TransPos(t.position()) - mine, unitsPerPixel);
    // A rocket was found by its tag; an aircraft's tag may have changed.
    const bool isPlane = i < shownPlanes && shown->tag() == std::string_view(kPlayerTag);
    const bool enemy = isPlane && TeamOf(*shown, targetControls_[shownPlaces[i]]) != myTeam;
    eng::UiImage* image = nullptr;
    eng::SceneObject* blip = pool.Next(isPlane, enemy, image);
    if (!blip) continue;
    if (enemy && image) image->SetSprite(kEnemySprite);
    blip->transform().SetLocalPosition({offset.x, offset.y, 0});
    const eng::Quaternion turn = ScreenTurn(-(t.eulerY() - myYaw));
    if (blip->parent() == container) {
      blip->transform().SetLocalRotation((unturn * turn).Normalized());
    } else {
      blip->transform().SetRotation(turn);
    }
    blip->SetOwnActive(true);
  }
  pool.Finish();
}

void Radio::ClearBlips() {
  eng::SceneObject* container = MyAirPos.get();
  if (!container) return;
  for (std::size_t i = 0; i < container->childCount(); ++i) {
    eng::SceneObject* blip = container->child(i);
    if (blip->ownActive()) eng::Destroy(blip);
  }
}

}  // namespace aero
