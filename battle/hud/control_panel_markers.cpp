// The battle HUD's plane markers, rocket lock target and gun aim: once per
// frame every other aircraft that is alive, in front of the own aircraft and
// within radar range gets a marker showing what a fresh copy of the template
// would (last frame's markers are reused, new ones copied), and the same
// pass picks `LockObj` (nearest enemy in view within the lock distances) and
// `ShootTarget` (enemy nearest to the own nose, within 10 degrees, between
// 100 and 500 units). Ties go to the earlier aircraft of `otherPlanes`.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "battle/hud/control_panel.h"
#include "battle/hud/fixed_text.h"
#include "battle/player_control.h"
#include "battle/radio.h"
#include "engine/core/local_space.h"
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

// Alive while the child "Graph" (looked up through `graph`) is active; an
// aircraft without one counts as down.
bool Alive(const eng::SceneObject& plane, KeptChild& graph) {
  const eng::SceneObject* found = graph.In(plane);
  return found && found->ownActive();
}

bool InView(eng::Vector3 viewport) {
  return viewport.x >= 0 && viewport.x <= 1 && viewport.y >= 0 && viewport.y <= 1;
}

// The text, in the enemy's colours or in the template's own (`original`,
// the template's text of the same path, when it has one).
void SetText(eng::UiText* widget, const eng::UiText* original, const char* path,
             std::string_view text, const eng::Color* colour, const eng::Color* outline) {
  if (!widget) {
    eng::Log::Error(std::string("battle HUD: the plane marker lacks its text \"") + path + "\"");
    return;
  }
  widget->SetText(text);
  if (colour) {
    widget->SetColor(*colour);
  } else if (original) {
    widget->SetColor(original->color());
  }
  if (outline) {
    widget->SetOutlineColor(*outline);
  } else if (original) {
    widget->SetOutlineColor(original->outlineColor());
  }
}

// The altitude text "H:<y with 2 decimals>" written over `out`.
void WriteHeightText(std::string& out, float y) {
  out.assign("H:");
  AppendFixedText(out, static_cast<double>(y), 2);
}

using MarkerParts = ControlPanel::MarkerParts;

// The parts by one walk over the children: for each name the first child of
// that name, as a search for it gives.
MarkerParts PartsOf(const eng::SceneObject& marker) {
  const eng::SceneObject* show = nullptr;
  const eng::SceneObject* lock = nullptr;
  const eng::SceneObject* name = nullptr;
  const eng::SceneObject* height = nullptr;
  for (std::size_t i = 0; i < marker.childCount(); ++i) {
    const eng::SceneObject* child = marker.child(i);
    const std::string& n = child->name();
    if (!show && n == "PlayerShowImg") {
      show = child;
    } else if (!lock && n == "PlayerLockImg") {
      lock = child;
    } else if (!name && n == "PlayerNameText") {
      name = child;
    } else if (!height && n == "PlayerHightText") {
      height = child;
    }
  }
  MarkerParts parts;
  parts.showImg = const_cast<eng::SceneObject*>(show);
  parts.showImage = show ? show->Get<eng::UiImage>() : nullptr;
  parts.lockImg = const_cast<eng::SceneObject*>(lock);
  parts.nameText = name ? name->Get<eng::UiText>() : nullptr;
  parts.heightText = height ? height->Get<eng::UiText>() : nullptr;
  return parts;
}

// The parts kept in `entry` while it holds the same marker with the same
// children (a rename of a child counts as a change), else found again.
const MarkerParts& KeptParts(ControlPanel::KeptMarkerParts& entry, const eng::SceneObject& marker) {
  if (entry.marker != marker.id() || entry.stamp != marker.childrenStamp()) {
    entry.parts = PartsOf(marker);
    entry.marker = marker.id();
    entry.stamp = marker.childrenStamp();
  }
  return entry.parts;
}

// The parts of `marker`, the marker at `place` in this frame's pass.
const MarkerParts& PartsAt(ControlPanel& hud, std::size_t place, const eng::SceneObject& marker) {
  std::vector<ControlPanel::KeptMarkerParts>& kept = hud.keptMarkerParts;
  if (place >= kept.size()) kept.resize(place + 1);
  return KeptParts(kept[place], marker);
}

// One other aircraft as the own aircraft sees it this frame: looked at once
// for both the lock choice and the marker (nothing in the pass moves it).
struct Sight {
  eng::SceneObject* plane = nullptr;  // null once it is gone
  const PlayerControl* control = nullptr;
  eng::Vector3 pos;
  float d = 0;         // distance from the own aircraft
  bool front = false;  // in front of the own aircraft
};

// What every step of one frame's pass shares.
struct MarkerPass {
  // The template's parts, found once a frame: the pass changes only markers.
  MarkerParts modelParts;
  eng::Camera* camera = nullptr;
  // The camera's projection, taken once: nothing in the pass moves it.
  eng::Camera::Projection view;
  eng::SceneObject* own = nullptr;
  eng::Vector3 ownPos;
  eng::Vector3 ownForward;
  // The own aircraft's space and the markers' and pop-ups' layers, taken once:
  // the pass moves only markers, never these or their parents.
  eng::LocalSpace ownSpace;
  eng::UiRect* layer = nullptr;
  eng::LocalSpace layerSpace;
  eng::UiRect* popUps = nullptr;
  eng::LocalSpace popUpSpace;
  const eng::SceneObject* model = nullptr;  // the marker template
  std::vector<Sight> sights;                // by place in otherPlanes
  int ownTeam = 0;
  float lockMin = 0;
  float lockMax = 0;
  float radarRange = 0;
  // Last frame's markers, reused in order for this frame's; any left over
  // are removed. A reused marker gets exactly what a fresh copy of the
  // template would show, so the picture is the same as a rebuild.
  std::vector<eng::SceneObject*> pool;
  std::size_t used = 0;
  eng::SceneObject* candidate = nullptr;  // the lock candidate
  float bestAim = 99999;
  std::string heightText;  // one buffer for every marker's altitude text
};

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

namespace {

// Step 1: nothing is chosen or visible until this frame's pass says so.
void ClearTargets(ControlPanel& hud) {
  for (const int id : hud.visibleMarkIds) {
    if (auto mark = hud.screenMarks.find(id); mark != hud.screenMarks.end()) {
      mark->second.isVisible = false;
    }
  }
  hud.visibleMarkIds.clear();
  hud.LockObj = nullptr;
  hud.ShootTarget = nullptr;
}

// The gun aim is hidden unless this frame's pass ends on a target: it is
// switched once, to where the frame leaves it (nothing in the pass looks at
// it), so an aim kept on a target is not switched off and on every frame.
void HideAim(const ControlPanel& hud) {
  if (eng::SceneObject* aim = hud.aimImg.get()) aim->SetOwnActive(false);
}

// Step 3: the markers of the previous frame (the active children of the
// layer; the inactive template stays) are taken for reuse.
void TakeOldMarkers(const ControlPanel& hud, MarkerPass& pass) {
  eng::UiRect* layer = hud.fightUI.get();
  if (!layer) return;
  eng::SceneObject& markers = layer->object();
  for (std::size_t i = 0; i < markers.childCount(); ++i) {
    eng::SceneObject* old = markers.child(i);
    if (old->ownActive() && !old->destroyRequested()) pass.pool.push_back(old);
  }
}

// What remains of the previous frame's markers goes.
void RemoveUnusedMarkers(MarkerPass& pass) {
  for (std::size_t i = pass.used; i < pass.pool.size(); ++i) eng::Destroy(pass.pool[i]);
  pass.pool.clear();
  pass.used = 0;
}

// The own aircraft, its radar and its lock distances; false without them.
bool ReadOwnState(const ControlPanel& hud, MarkerPass& pass) {
  pass.own = hud.myPlane.get();
  const PlayerControl* ownControl = hud.myControl.get();
  const Radio* radar = Radio::instance.get();
  if (!pass.own || !ownControl || !radar) return false;
  const std::array<int, 3> pare = ownControl->GetRadarPare();
  pass.lockMin = static_cast<float>(pare[1]);
  pass.lockMax = static_cast<float>(pare[2]);
  pass.radarRange = radar->RadioLength;
  const eng::Transform& ownPlace = pass.own->transform();
  pass.ownPos = ownPlace.position();
  pass.ownForward = ownPlace.forward();
  pass.ownSpace = eng::LocalSpace(ownPlace);
  pass.ownTeam = ownControl->TeamNum();
  return true;
}

// Every other aircraft's place, distance and facing, once for the pass.
void TakeSights(ControlPanel& hud, MarkerPass& pass) {
  if (hud.otherPlaneControls.size() < hud.otherPlanes.size()) {
    hud.otherPlaneControls.resize(hud.otherPlanes.size());
  }
  pass.sights.resize(hud.otherPlanes.size());
  for (std::size_t i = 0; i < hud.otherPlanes.size(); ++i) {
    Sight& sight = pass.sights[i];
    sight.plane = hud.otherPlanes[i].get();
    if (!sight.plane) continue;
    sight.control = hud.otherPlaneControls[i].In(*sight.plane);
    sight.pos = sight.plane->transform().position();
    sight.d = eng::Vector3::Distance(pass.ownPos, sight.pos);
    sight.front = pass.ownSpace.PointToLocal(sight.pos).z > 0;
  }
}

// Step 4: the nearest enemy in view, in front, within the lock distances;
// dead ones count here too.
void ChooseLockCandidate(MarkerPass& pass) {
  float candidateDistance = 0;
  for (const Sight& sight : pass.sights) {
    if (!sight.plane || (sight.control ? sight.control->TeamNum() : 0) == pass.ownTeam) continue;
    // The cheap tests first; the projection last (none changes anything).
    const float d = sight.d;
    if (d < pass.lockMin || d > pass.lockMax || !sight.front ||
        !InView(pass.view.ToViewport(sight.pos))) {
      continue;
    }
    if (!pass.candidate || d < candidateDistance) {
      pass.candidate = sight.plane;
      candidateDistance = d;
    }
  }
}

// Step 5.5: a marker showing what a fresh copy of the template shows (an
// enemy's image already in the enemy's sprite, which it gets next anyway):
// the next one of the pool, or a new copy; `parts` are its parts.
eng::SceneObject* NextMarker(ControlPanel& hud, const eng::SceneObject& model,
                             eng::SceneObject& layer, bool enemy, MarkerPass& pass,
                             MarkerParts& parts) {
  const std::size_t place = pass.used;
  if (pass.used >= pass.pool.size()) {
    eng::SceneObject* copy = eng::Scene::Current().Copy(model, &layer);
    if (copy) parts = PartsAt(hud, place, *copy);
    return copy;
  }
  eng::SceneObject* marker = pass.pool[pass.used++];
  parts = PartsAt(hud, place, *marker);
  // Its lock mark is set by the caller, which always sets one it has.
  if (parts.showImage && pass.modelParts.showImage) {
    parts.showImage->SetSprite(enemy ? std::string_view(kEnemySprite)
                                     : std::string_view(pass.modelParts.showImage->sprite()));
  }
  return marker;
}

// Step 5.6: an enemy's look, its pop-up point and the gun aim.
void MarkEnemy(ControlPanel& hud, eng::SceneObject& plane, eng::Vector3 pos,
               eng::UiImage* showImage, eng::Vector3 screen, float d, MarkerPass& pass) {
  if (showImage) showImage->SetSprite(kEnemySprite);
  int id = 0;
  auto mark = ParseId(plane.name(), id) ? hud.screenMarks.find(id) : hud.screenMarks.end();
  if (mark != hud.screenMarks.end()) {
    if (!mark->second.isVisible) hud.visibleMarkIds.push_back(id);
    mark->second.isVisible = true;
    if (pass.popUps) {
      mark->second.uiPos = pass.popUpSpace.ScreenToLocal({screen.x, screen.y});
      mark->second.uiPos.y += kPopUpLift;
    }
  }
  if (d > kAimMinDistance && d < kAimMaxDistance) {
    const float angle = eng::Vector3::Angle(pass.ownForward, pos - pass.ownPos);
    if (angle <= kAimMaxAngle && angle < pass.bestAim) {
      hud.ShootTarget = &plane;
      pass.bestAim = angle;
    }
  }
}

// Step 5, for one aircraft: skip it unless it is alive, in front and in
// range; otherwise mark it, lock it when it is the candidate, and place it.
void DrawMarker(ControlPanel& hud, const Sight& sight, KeptChild& graph, MarkerPass& pass) {
  eng::SceneObject& plane = *sight.plane;
  // The distance and facing before the child search (none changes anything).
  const eng::Vector3 pos = sight.pos;
  const float d = sight.d;
  if (d < pass.lockMin || d > pass.radarRange || !sight.front || !Alive(plane, graph)) return;
  float s = 1 - d / pass.radarRange;
  if (!(s > kMinMarkerScale)) s = kMinMarkerScale;
  const eng::Vector3 scale{s, s, 1};
  // One projection for both (a screen point is the viewport point in pixels).
  const eng::Vector3 viewport = pass.view.ToViewport(pos);
  const eng::Vector3 screen{viewport.x * float(pass.camera->pixelWidth()),
                            viewport.y * float(pass.camera->pixelHeight()), viewport.z};
  eng::UiRect* layer = pass.layer;
  const eng::Vector2 local =
      layer ? pass.layerSpace.ScreenToLocal({screen.x, screen.y}) : eng::Vector2{};
  const eng::SceneObject* model = pass.model;
  if (!model || !layer) return;
  const PlayerControl* control = sight.control;
  const bool enemy = (control ? control->TeamNum() : 0) != pass.ownTeam;
  MarkerParts parts;
  eng::SceneObject* marker = NextMarker(hud, *model, layer->object(), enemy, pass, parts);
  if (!marker) return;

  const eng::Color* colour = enemy ? &hud.enemyNameColor : nullptr;
  const eng::Color* outline = enemy ? &hud.enemyOutlineColor : nullptr;
  SetText(parts.nameText, pass.modelParts.nameText, "PlayerNameText",
          control ? std::string_view(control->PlayerName) : std::string_view(), colour, outline);
  WriteHeightText(pass.heightText, pos.y);
  SetText(parts.heightText, pass.modelParts.heightText, "PlayerHightText", pass.heightText, colour,
          outline);
  // Step 5.7: the lock mark replaces the plain one. Each is switched once,
  // to its final state: a mark that stays locked is not switched off and on.
  const bool locked = pass.lockMin <= d && InView(viewport) && d <= pass.lockMax &&
                      pass.candidate && pass.candidate->name() == plane.name();
  eng::SceneObject* showImg = parts.showImg;
  if (showImg) {
    showImg->SetOwnActive(!locked);
    showImg->transform().SetLocalScale(scale);
  }
  if (enemy) MarkEnemy(hud, plane, pos, parts.showImage, screen, d, pass);
  if (eng::SceneObject* lockImg = parts.lockImg) {
    lockImg->SetOwnActive(locked);
    lockImg->transform().SetLocalScale(scale);
  }
  if (locked) hud.LockObj = &plane;
  // Step 5.8.
  marker->transform().SetLocalPosition({local.x, local.y, screen.z});
  marker->SetOwnActive(true);
}

// Step 6: the reticle on the gun target's screen point.
void PlaceAim(ControlPanel& hud, const MarkerPass& pass) {
  eng::SceneObject* target = hud.ShootTarget.get();
  eng::SceneObject* aim = hud.aimImg.get();
  eng::UiRect* hudRect = hud.skinRect.get();
  if (!target || !aim || !hudRect) {
    HideAim(hud);
    return;
  }
  const eng::Vector3 screen = pass.view.ToScreen(target->transform().position());
  const eng::Vector2 local = hudRect->ScreenToLocal({screen.x, screen.y});
  aim->transform().SetLocalPosition({local.x, local.y, 0});
  aim->SetOwnActive(true);
}

}  // namespace

void ControlPanel::OnFrame() {
  PanelBase::OnFrame();
  ClearTargets(*this);
  MarkerPass pass;
  pass.camera = GetCamera();
  if (!pass.camera) {
    HideAim(*this);
    return;  // the previous frame's markers stay
  }
  pass.view = pass.camera->TakeProjection();
  TakeOldMarkers(*this, pass);
  if (!ReadOwnState(*this, pass)) {
    RemoveUnusedMarkers(pass);
    HideAim(*this);
    return;
  }
  TakeSights(*this, pass);
  ChooseLockCandidate(pass);
  pass.model = markerTemplate.get();
  if (pass.model) pass.modelParts = KeptParts(keptModelParts, *pass.model);
  pass.layer = fightUI.get();
  if (pass.layer) pass.layerSpace = eng::LocalSpace(pass.layer->transform());
  pass.popUps = attackMsgUI.get();
  if (pass.popUps) pass.popUpSpace = eng::LocalSpace(pass.popUps->transform());
  if (otherPlaneGraphs.size() < otherPlanes.size()) {
    otherPlaneGraphs.resize(otherPlanes.size(), KeptChild("Graph"));
  }
  for (std::size_t i = 0; i < pass.sights.size(); ++i) {
    if (pass.sights[i].plane) DrawMarker(*this, pass.sights[i], otherPlaneGraphs[i], pass);
  }
  RemoveUnusedMarkers(pass);
  PlaceAim(*this, pass);
}

}  // namespace aero
