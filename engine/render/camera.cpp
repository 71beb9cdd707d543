#include "engine/render/camera.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/platform/app.h"

namespace eng {
namespace {

// Depths closer to 0 than this are treated as this far (the divide stays finite).
constexpr float kMinDepth = 1e-6f;

}  // namespace

float Camera::aspect() const {
  const int h = pixelHeight();
  return h > 0 ? float(pixelWidth()) / float(h) : 1.0f;
}

int Camera::pixelWidth() const {
  return App::ScreenWidth();
}

int Camera::pixelHeight() const {
  return App::ScreenHeight();
}

Matrix4 Camera::worldToCameraMatrix() const {
  const Transform& t = transform();
  const Vector3 position = t.position();
  const Quaternion rotation = t.rotation();
  // Bit for bit: a -0 or a NaN in the placement is another placement.
  if (!kept_.valid || std::memcmp(&position, &kept_.position, sizeof position) != 0 ||
      std::memcmp(&rotation, &kept_.rotation, sizeof rotation) != 0) {
    kept_.worldToCamera = Matrix4::FromPlacement(position, rotation, Vector3::One()).Inverse();
    kept_.position = position;
    kept_.rotation = rotation;
    kept_.valid = true;
  }
  return kept_.worldToCamera;
}

Matrix4 Camera::projectionMatrix() const {
  return Matrix4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

float Camera::Focal() const {
  if (!keptFocal_.valid ||
      std::memcmp(&fieldOfView, &keptFocal_.fieldOfView, sizeof fieldOfView) != 0) {
    keptFocal_.focal = 1.0f / std::tan(fieldOfView * 0.5f * math::kDegToRad);
    keptFocal_.fieldOfView = fieldOfView;
    keptFocal_.valid = true;
  }
  return keptFocal_.focal;
}

Camera::Projection Camera::TakeProjection() const {
  Projection p;
  p.worldToCamera_ = worldToCameraMatrix();
  p.focal_ = Focal();
  p.aspect_ = aspect();
  p.pixelWidth_ = pixelWidth();
  p.pixelHeight_ = pixelHeight();
  return p;
}

Vector3 Camera::Projection::ToViewport(Vector3 world) const {
  const Vector3 c = worldToCamera_.ApplyToPoint(world);
  // Perspective divide by the depth; the focal length follows the field of view.
  float z = c.z;
  if (std::fabs(z) < kMinDepth) z = z < 0 ? -kMinDepth : kMinDepth;
  const float ndcX = c.x * focal_ / (aspect_ * z);
  const float ndcY = c.y * focal_ / z;
  return {(ndcX + 1.0f) * 0.5f, (ndcY + 1.0f) * 0.5f, c.z};
}

Vector3 Camera::Projection::ToScreen(Vector3 world) const {
  const Vector3 v = ToViewport(world);
  return {v.x * float(pixelWidth_), v.y * float(pixelHeight_), v.z};
}

Vector3 Camera::WorldToViewport(Vector3 world) const {
  return TakeProjection().ToViewport(world);
}

Vector3 Camera::WorldToScreen(Vector3 world) const {
  return TakeProjection().ToScreen(world);
}

namespace {

void Collect(const SceneObject& object, Camera*& best) {
  if (!object.activeInTree()) return;
  for (const auto& component : object.components()) {
    Camera* c = detail::ComponentAs<Camera>(component.get());
    if (!c) continue;
    if (!c->enabled()) continue;
    if (!best || c->depth > best->depth ||
        (c->depth == best->depth && object.serial() >= best->object().serial())) {
      best = c;
    }
  }
  for (std::size_t i = 0; i < object.childCount(); ++i) Collect(*object.child(i), best);
}

// Every camera in existence, in no order.
std::vector<Camera*>& Listed() {
  static std::vector<Camera*> all;
  return all;
}

// The place of a component among its object's components.
std::size_t PlaceOf(const Component& c) {
  const auto& all = c.object().components();
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i].get() == &c) return i;
  }
  return all.size();
}

}  // namespace

Camera::Camera() {
  Listed().push_back(this);
}

Camera::Camera(const Camera& other) : CopyableComponent(other) {
  Listed().push_back(this);
  fieldOfView = other.fieldOfView;
  nearClipPlane = other.nearClipPlane;
  farClipPlane = other.farClipPlane;
  depth = other.depth;
  backgroundColor = other.backgroundColor;
}

Camera::~Camera() {
  std::erase(Listed(), this);
}

Camera* Camera::Active(const Scene& scene) {
  // The walk's choice, from the list: among enabled cameras of objects active
  // in this scene's tree, the highest depth, then the object made last, then
  // the later component of one object. Where the list alone cannot tell (two
  // objects of one serial, a depth that is not a number) the tree decides.
  Camera* best = nullptr;
  bool undecided = false;
  for (Camera* c : Listed()) {
    if (!c->attached() || c->object().scene() != &scene) continue;
    if (!c->object().activeInTree() || !c->enabled()) continue;
    if (std::isnan(c->depth)) {
      undecided = true;
      break;
    }
    if (!best || c->depth > best->depth) {
      best = c;
      continue;
    }
    if (c->depth < best->depth) continue;
    const std::uint64_t serial = c->object().serial(), bestSerial = best->object().serial();
    if (&c->object() == &best->object()) {
      if (PlaceOf(*c) > PlaceOf(*best)) best = c;
    } else if (serial > bestSerial) {
      best = c;
    } else if (serial == bestSerial) {
      undecided = true;
    }
  }
  if (!undecided) return best;
  best = nullptr;
  for (std::size_t i = 0; i < scene.rootCount(); ++i) Collect(*scene.root(i), best);
  return best;
}

}  // namespace eng
