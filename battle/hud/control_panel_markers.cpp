// The battle HUD's plane markers, rocket lock target and gun aim: once per
// frame every other aircraft that is alive, in front of the own aircraft and
// within radar range gets a marker cloned from the template, and the same
// pass picks `LockObj` (nearest enemy in view within the lock distances) and
// `ShootTarget` (enemy nearest to the own nose, within 10 degrees, between
// 100 and 500 units). Ties go to the earlier aircraft of `otherPlanes`.
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "battle/hud/control_panel.h"
#include "battle/player_control.h"
#include "battle/radio.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/math/scalar.h"
#include "engine/math/vector2.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "net/player_data.h"

namespace aero {
namespace {

constexpr const char* kPlayerTag = "Player";
constexpr const char* kEnemySprite = "UIImg/32x32-r";
// The gun aims only at enemies between these distances (both exclusive) and
// at most this far off the own nose, in degrees.
constexpr float kAimMinDistance = 100;
constexpr float kAimMaxDistance = 500;
constexpr float kAimMaxAngle = 10;
// Markers never shrink below this scale.
constexpr float kMinMarkerScale = 0.3f;
// Hit pop-ups sit this far above the aircraft's screen point.
constexpr float kPopUpLift = 5;

// The name as a user id; false when it is not a decimal number.
bool ParseId(const std::string& name, int& id) {
  id = eng::math::ParseDecimalName(name);
  return id != 0 || name == "0";
}

// Alive while the child "Graph" is active; an aircraft without one counts
// as down.
bool Alive(const eng::SceneObject& plane) {
  const eng::SceneObject* graph = plane.Find("Graph");
  return graph && graph->ownActive();
}

bool InView(eng::Vector3 viewport) {
  return viewport.x >= 0 && viewport.x <= 1 && viewport.y >= 0 && viewport.y <= 1;
}

int TeamOf(const eng::SceneObject& plane) {
  const PlayerControl* control = plane.Get<PlayerControl>();
  return control ? control->TeamNum() : 0;
}

void SetText(eng::SceneObject& marker, const char* path, const std::string& text,
             const eng::Color* colour, const eng::Color* outline) {
  eng::SceneObject* node = marker.Find(path);
  eng::UiText* widget = node ? node->Get<eng::UiText>() : nullptr;
  if (!widget) {
    eng::Log::Error(std::string("battle HUD: the plane marker lacks its text \"") + path + "\"");
    return;
  }
  widget->SetText(text);
  if (colour) widget->SetColor(*colour);
  if (outline) widget->SetOutlineColor(*outline);
}

std::string HeightText(float y) {
  char text[48];
  std::snprintf(text, sizeof text, "H:%.2f", static_cast<double>(y));
  return text;
}

}  // namespace

void ControlPanel::InitFightUI() {
  const int ownId = PlayerData::Instance().GetUserId();
  for (eng::SceneObject* plane : eng::Scene::Current().FindAllByTag(kPlayerTag)) {
    const int id = eng::math::ParseDecimalName(plane->name());
    if (id == ownId) {
      myPlane = plane;
      myControl = plane->Get<PlayerControl>();
      continue;
    }
    PlayerMark mark;
    mark.playerId = id;
    screenMarks.insert_or_assign(id, mark);
    otherPlanes.emplace_back(plane);
  }
}

void ControlPanel::OnFrame() {
  PanelBase::OnFrame();
  for (auto& entry : screenMarks) entry.second.isVisible = false;
  LockObj = nullptr;
  ShootTarget = nullptr;
  if (eng::SceneObject* aim = aimImg.get()) aim->SetOwnActive(false);

  eng::Camera* camera = GetCamera();
  if (!camera) return;  // the previous frame's markers stay
  eng::UiRect* layer = fightUI.get();
  if (layer) {
    eng::SceneObject& markers = layer->object();
    for (std::size_t i = 0; i < markers.childCount(); ++i) {
      eng::SceneObject* old = markers.child(i);
      if (old->ownActive()) eng::Destroy(old);
    }
  }

  eng::SceneObject* own = myPlane.get();
  PlayerControl* ownControl = myControl.get();
  const Radio* radar = Radio::instance.get();
  if (!own || !ownControl || !radar) return;

  const std::array<int, 3> pare = ownControl->GetRadarPare();
  const float lockMin = static_cast<float>(pare[1]);
  const float lockMax = static_cast<float>(pare[2]);
  const float radarRange = radar->RadioLength;
  const eng::Transform& ownPlace = own->transform();
  const eng::Vector3 ownPos = ownPlace.position();
  const int ownTeam = ownControl->TeamNum();

  // The lock candidate: the nearest enemy in view, in front, within the lock
  // distances; dead ones count here too.
  eng::SceneObject* candidate = nullptr;
  float candidateDistance = 0;
  for (const eng::Ref<eng::SceneObject>& ref : otherPlanes) {
    eng::SceneObject* plane = ref.get();
    if (!plane || TeamOf(*plane) == ownTeam) continue;
    const eng::Vector3 pos = plane->transform().position();
    const bool inFront = ownPlace.PointToLocal(pos).z > 0;
    const float d = eng::Vector3::Distance(ownPos, pos);
    if (!InView(camera->WorldToViewport(pos)) || !inFront || d < lockMin || d > lockMax) continue;
    if (!candidate || d < candidateDistance) {
      candidate = plane;
      candidateDistance = d;
    }
  }

  eng::SceneObject* markerLayer = layer ? &layer->object() : nullptr;
  eng::SceneObject* model = markerTemplate.get();
  eng::UiRect* popUps = attackMsgUI.get();
  float bestAim = 99999;
  for (const eng::Ref<eng::SceneObject>& ref : otherPlanes) {
    eng::SceneObject* plane = ref.get();
    if (!plane || !Alive(*plane)) continue;
    const eng::Vector3 pos = plane->transform().position();
    const float d = eng::Vector3::Distance(ownPos, pos);
    if (d < lockMin || d > radarRange || !(ownPlace.PointToLocal(pos).z > 0)) continue;
    float s = 1 - d / radarRange;
    if (!(s > kMinMarkerScale)) s = kMinMarkerScale;
    const eng::Vector3 scale{s, s, 1};
    const eng::Vector3 screen = camera->WorldToScreen(pos);
    const eng::Vector3 viewport = camera->WorldToViewport(pos);
    const eng::Vector2 local = layer ? layer->ScreenToLocal({screen.x, screen.y}) : eng::Vector2{};
    if (!model || !markerLayer) continue;
    eng::SceneObject* marker = eng::Scene::Current().Copy(*model, markerLayer);
    if (!marker) continue;

    const PlayerControl* control = plane->Get<PlayerControl>();
    const bool enemy = TeamOf(*plane) != ownTeam;
    const eng::Color* colour = enemy ? &enemyNameColor : nullptr;
    const eng::Color* outline = enemy ? &enemyOutlineColor : nullptr;
    SetText(*marker, "PlayerNameText", control ? control->PlayerName : std::string(), colour,
            outline);
    SetText(*marker, "PlayerHightText", HeightText(pos.y), colour, outline);
    eng::SceneObject* showImg = marker->Find("PlayerShowImg");
    if (showImg) {
      showImg->SetOwnActive(true);
      showImg->transform().SetLocalScale(scale);
    }

    if (enemy) {
      if (eng::UiImage* image = showImg ? showImg->Get<eng::UiImage>() : nullptr) {
        image->SetSprite(kEnemySprite);
      }
      int id = 0;
      auto mark = ParseId(plane->name(), id) ? screenMarks.find(id) : screenMarks.end();
      if (mark != screenMarks.end()) {
        mark->second.isVisible = true;
        if (popUps) {
          mark->second.uiPos = popUps->ScreenToLocal({screen.x, screen.y});
          mark->second.uiPos.y += kPopUpLift;
        }
      }
      if (d > kAimMinDistance && d < kAimMaxDistance) {
        const float angle = eng::Vector3::Angle(ownPlace.forward(), pos - ownPos);
        if (angle <= kAimMaxAngle && angle < bestAim) {
          ShootTarget = plane;
          bestAim = angle;
        }
      }
    }

    eng::SceneObject* lockImg = marker->Find("PlayerLockImg");
    const bool locked = lockMin <= d && InView(viewport) && d <= lockMax && candidate &&
                        candidate->name() == plane->name();
    if (lockImg) {
      lockImg->SetOwnActive(locked);
      lockImg->transform().SetLocalScale(scale);
    }
    if (locked) {
      if (showImg) showImg->SetOwnActive(false);
      LockObj = plane;
    }
    marker->transform().SetLocalPosition({local.x, local.y, screen.z});
    marker->SetOwnActive(true);
  }

  eng::SceneObject* target = ShootTarget.get();
  eng::SceneObject* aim = aimImg.get();
  eng::UiRect* hudRect = skinRect.get();
  if (target && aim && hudRect) {
    const eng::Vector3 screen = camera->WorldToScreen(target->transform().position());
    const eng::Vector2 local = hudRect->ScreenToLocal({screen.x, screen.y});
    aim->transform().SetLocalPosition({local.x, local.y, 0});
    aim->SetOwnActive(true);
  }
}

}  // namespace aero
