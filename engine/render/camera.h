#pragma once
// A perspective camera on a scene object: it looks along its object's forward
// axis (+z), up along the object's up axis, left-handed. The aspect ratio is
// the screen's (App::ScreenWidth / ScreenHeight). Projections work whether
// or not the camera draws; the camera that draws the 3-D scene is Active().
//
// Projected points are (x, y, depth): viewport x, y run 0..1 from the bottom
// left to the top right of the view, screen x, y in pixels from the bottom
// left; depth is the distance in front of the camera along its forward axis
// in world units, negative for a point behind the camera (its x, y are then
// mirrored and mean nothing on screen: test IsBehind first).
#include "engine/core/behaviour.h"
#include "engine/math/color.h"
#include "engine/math/matrix4.h"
#include "engine/math/vector3.h"

namespace eng {

class Scene;

class Camera : public CopyableComponent<Camera, Behaviour> {
 public:
  Camera();
  Camera(const Camera& other);
  ~Camera() override;

  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  // Among several cameras that could draw, the highest depth draws.
  float depth = 0.0f;
  // The colour of the view behind the scene.
  Color backgroundColor = Color::FromBytes(96, 140, 196);

  float aspect() const;
  int pixelWidth() const;
  int pixelHeight() const;

  // World to camera space (camera at the origin looking along +z; scale ignored).
  Matrix4 worldToCameraMatrix() const;
  Matrix4 projectionMatrix() const;

  Vector3 WorldToViewport(Vector3 world) const;
  Vector3 WorldToScreen(Vector3 world) const;

  // The projection of this moment (the camera's placement, field of view and
  // the screen's size), taken once: its points are exactly the ones
  // WorldToViewport / WorldToScreen give while none of these changes, for
  // many points without looking at the camera again.
  class Projection {
   public:
    Vector3 ToViewport(Vector3 world) const;
    Vector3 ToScreen(Vector3 world) const;

   private:
    friend class Camera;
    Matrix4 worldToCamera_;
    float focal_ = 1;
    float aspect_ = 1;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
  };
  Projection TakeProjection() const;
  // Depth 0 or less: the point is not in front of the camera.
  static bool IsBehind(Vector3 projected) { return projected.z <= 0.0f; }

  // The camera that draws the scene this frame: enabled and active in
  // hierarchy, highest depth; among equal depths the one created last. Null
  // when there is none. Every camera is listed while it exists, so this
  // does not walk the scene.
  static Camera* Active(const Scene& scene);

  const char* TypeName() const override { return "Camera"; }

 private:
  // The last world-to-camera matrix and the placement it was made from:
  // projecting many points from one placement inverts the matrix once. The
  // same placement gives the same floats, so a kept matrix is the one a new
  // computation would give.
  struct KeptView {
    bool valid = false;
    Vector3 position;
    Quaternion rotation;
    Matrix4 worldToCamera;
  };
  mutable KeptView kept_;
  // The focal length and the field of view it was made from (bit for bit,
  // like the placement above): a tangent per projection is most of its cost.
  struct KeptFocal {
    bool valid = false;
    float fieldOfView = 0;
    float focal = 0;
  };
  mutable KeptFocal keptFocal_;
  float Focal() const;
};

}  // namespace eng
