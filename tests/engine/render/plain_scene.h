/*
 * Draws a scene into a frame buffer slowly but directly, giving tests a picture to compare the
 * fast renderer with. Draw builds a throwaway object whose constructor fixes the projection and
 * clears the buffers, then walks the scene tree. Meshes are transformed, lit, clipped at the near
 * plane and filled as they are met, while particle systems are only queued and drawn once the walk
 * is over. Both stages share the frame and a depth buffer of 1/z, where a larger value is nearer
 * and the initial 0 is infinitely far.
 */
#pragma once
// The scene renderer's picture worked out plainly, for tests to hold its fast
// paths to: every triangle tested pixel by pixel over its row spans against
// a depth buffer cleared whole, the pixels set one by one, with the renderer's sums (lighting,
// clipping, projection, the weights of TriangleWeights::At) and rules (back
// faces of closed solid meshes wholly in view skipped, points after meshes).
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/math/matrix4.h"
#include "engine/render/camera.h"
#include "engine/render/frame_buffer.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/painter.h"
#include "engine/render/particle_system.h"
#include "engine/render/triangle_span.h"

namespace eng::test {

class PlainScene {
 public:
  PlainScene(const Camera& camera, int width, int height)
      : w_(width), h_(height), frame_(width, height), depth_(std::size_t(width) * height, 0.0f) {
    frame_.Clear(Rgba8::From(
        Color{camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b, 1}));
    // Cotangent of half the vertical field of view: 60 degrees gives about 1.732. On a 160 x 90
    // picture both focal lengths then come to about 77.9 pixels, because dividing by the aspect
    // cancels the extra width.
    const float f = 1.0f / std::tan(camera.fieldOfView * 0.5f * math::kDegToRad);
    const float aspect = height > 0 ? float(width) / float(height) : 1.0f;
    toCamera_ = camera.worldToCameraMatrix();
    focalX_ = f / aspect * width * 0.5f;
    focalY_ = f * height * 0.5f;
    // Kept above zero so that the divisions by z after clipping stay finite.
    nearZ_ = std::max(camera.nearClipPlane, 1e-4f);
    farZ_ = camera.farClipPlane;
    eye_ = camera.transform().position();
  }

  // The picture of `scene` through the camera.
  static FrameBuffer Draw(const Scene& scene, const Camera& camera, int width, int height) {
    PlainScene plain(camera, width, height);
    for (std::size_t i = 0; i < scene.rootCount(); ++i) plain.Visit(*scene.root(i));
    // Points test depth without writing it, so every mesh must already be in the buffer.
    for (const ParticleSystem* p : plain.particles_) plain.DrawPoints(*p);
    return std::move(plain.frame_);
  }

 private:
  // Needs c.z > 0, which callers ensure by clipping or rejecting at the near plane first. A point
  // on the view axis lands in the middle of the picture.
  Vector2 Project(Vector3 c) const {
    return {w_ * 0.5f + c.x / c.z * focalX_, h_ * 0.5f + c.y / c.z * focalY_};
  }

  void Visit(const SceneObject& o) {
    // An inactive object hides its whole subtree, since the children are not visited either.
    if (!o.activeInTree()) return;
    for (const auto& component : o.components()) {
      if (const auto* r = detail::ComponentAs<MeshRenderer>(component.get())) {
        if (r->enabled() && r->mesh() && r->mesh()->Valid()) DrawMesh(*r);
      } else if (const auto* p = detail::ComponentAs<ParticleSystem>(component.get())) {
        if (p->enabled() && p->playing()) particles_.push_back(p);
      }
    }
    for (std::size_t i = 0; i < o.childCount(); ++i) Visit(*o.child(i));
  }

  void DrawMesh(const MeshRenderer& r) {
    const Mesh& mesh = *r.mesh();
    const Transform& tf = r.transform();
    const Matrix4 toWorld = Matrix4::FromPlacement(tf.position(), tf.rotation(), tf.worldScale());
    std::vector<Vector3> world, cam;
    for (const Vector3& v : mesh.vertices) {
      world.push_back(toWorld.ApplyToPoint(v));
      cam.push_back(toCamera_.ApplyToPoint(world.back()));
    }
    const Color base = r.material().color;
    const Vector3 scale = tf.worldScale();
    // Only the sign matters: an odd number of negative scales turns the winding round, as {1.2,
    // -0.8, 1.1} does. Zero means a flattened mesh, whose faces are all kept.
    const float mirror = scale.x * scale.y * scale.z;
    const int winding = mesh.ClosedWinding();
    float outward = 0;
    // Back faces may be skipped only if nothing can reveal them: a see-through colour, or a cut at
    // the near or far plane, would show the inside.
    if (winding != 0 && mirror != 0 && Rgba8::From(base).a == 255 &&
        std::all_of(cam.begin(), cam.end(),
                    [&](const Vector3& c) { return c.z >= nearZ_ && c.z <= farZ_; })) {
      outward = float(winding) * (mirror > 0 ? 1.0f : -1.0f);
    }
    const Vector3 light = Vector3{0.35f, 0.85f, -0.4f}.Normalized();
    for (std::size_t k = 0; k + 2 < mesh.triangles.size(); k += 3) {
      const std::uint32_t i0 = mesh.triangles[k], i1 = mesh.triangles[k + 1],
                          i2 = mesh.triangles[k + 2];
      const Vector3 cross = Vector3::Cross(world[i1] - world[i0], world[i2] - world[i0]);
      if (outward != 0 && outward * Vector3::Dot(cross, eye_ - world[i0]) < 0) continue;
      // The absolute value lights both sides of a face alike, between 0.35 and 1 times the colour.
      const float lit = 0.35f + (1 - 0.35f) * std::fabs(Vector3::Dot(cross.Normalized(), light));
      Color c = base * lit;
      // Light must not change how see-through the surface is.
      c.a = base.a;
      DrawTriangle({cam[i0], cam[i1], cam[i2]}, Rgba8::From(c));
    }
  }

  void DrawTriangle(const std::array<Vector3, 3>& c, Rgba8 colour) {
    if (c[0].z < nearZ_ && c[1].z < nearZ_ && c[2].z < nearZ_) return;
    // There is no cutting at the far plane: a triangle that only crosses it is drawn whole.
    if (c[0].z > farZ_ && c[1].z > farZ_ && c[2].z > farZ_) return;
    std::vector<Vector3> poly;
    for (int i = 0; i < 3; ++i) {
      const Vector3& a = c[i];
      const Vector3& b = c[(i + 1) % 3];
      if (a.z >= nearZ_) poly.push_back(a);
      // The ends lie on different sides, so b.z - a.z cannot be zero. One corner behind the plane
      // leaves four points, two leave three.
      if ((a.z >= nearZ_) != (b.z >= nearZ_)) {
        poly.push_back(Vector3::LerpUnbounded(a, b, (nearZ_ - a.z) / (b.z - a.z)));
      }
    }
    for (std::size_t i = 1; i + 1 < poly.size(); ++i) {
      const std::array<Vector3, 3> t = {poly[0], poly[i], poly[i + 1]};
      // 1/z, unlike z, varies linearly across the screen, so the pixel weights can interpolate it.
      Fill({Project(t[0]), Project(t[1]), Project(t[2])}, {1 / t[0].z, 1 / t[1].z, 1 / t[2].z},
           colour);
    }
  }

  // Every pixel of the row spans tested on its own.
  void Fill(std::array<Vector2, 3> p, std::array<float, 3> invZ, Rgba8 colour) {
    // Twice the signed area. The sign is kept in 1/area, as corners arrive in either winding.
    const float area =
        (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[1].y - p[0].y) * (p[2].x - p[0].x);
    if (std::fabs(area) < 1e-12f) return;
    // First column whose centre is at or right of the edge: 2.4 gives 2, 2.6 gives 3. The upper
    // bounds use the same sum and are exclusive.
    const int x0 = std::max(0, int(std::ceil(std::min({p[0].x, p[1].x, p[2].x}) - 0.5f)));
    const int x1 = std::min(w_, int(std::ceil(std::max({p[0].x, p[1].x, p[2].x}) - 0.5f)));
    const int y0 = std::max(0, int(std::ceil(std::min({p[0].y, p[1].y, p[2].y}) - 0.5f)));
    const int y1 = std::min(h_, int(std::ceil(std::max({p[0].y, p[1].y, p[2].y}) - 0.5f)));
    const TriangleWeights weights{{p[0], p[1], p[2]}, 1.0f / area};
    for (int y = y0; y < y1; ++y) {
      // Only the columns of the row span, as in the renderer: it is the
      // renderer's rule too where rounding leaves it narrower than the test.
      int from = x0, to = x1;
      weights.RowSpan(y + 0.5f, from, to);
      for (int x = from; x < to; ++x) {
        const auto [w0, w1, w2] = weights.At(x + 0.5f, y + 0.5f);
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        const float iz = w0 * invZ[0] + w1 * invZ[1] + w2 * invZ[2];
        float& depth = depth_[std::size_t(y) * w_ + x];
        // On equal depth the earlier triangle stays, so drawing order matters.
        if (iz <= depth) continue;
        // See-through pixels write depth too, hiding whatever is drawn behind them later.
        depth = iz;
        Rgba8& pixel = frame_.Line(y)[x];
        if (colour.a == 255) {
          pixel = colour;
        } else {
          BlendPixel(pixel, colour.r, colour.g, colour.b, colour.a);
        }
      }
    }
  }

  void DrawPoints(const ParticleSystem& p) {
    const Vector3 c = toCamera_.ApplyToPoint(p.transform().position());
    // The centre alone decides whether a point is in range.
    if (c.z < nearZ_ || c.z > farZ_) return;
    const Vector2 at = Project(c);
    // Size in pixels shrinks with distance but stays within 2 to 24.
    const float size = std::clamp(p.settings().spawnSize * focalY_ / c.z, 2.0f, 24.0f);
    const float iz = 1 / c.z;
    const Rgba8 colour = Rgba8::From(p.settings().spawnColor);
    for (int y = std::max(0, int(at.y - size * 0.5f));
         y < std::min(h_, int(at.y + size * 0.5f) + 1); ++y) {
      for (int x = std::max(0, int(at.x - size * 0.5f));
           x < std::min(w_, int(at.x + size * 0.5f) + 1); ++x) {
        if (iz <= depth_[std::size_t(y) * w_ + x]) continue;
        BlendPixel(frame_.Line(y)[x], colour.r, colour.g, colour.b, colour.a);
      }
    }
  }

  int w_, h_;
  FrameBuffer frame_;
  std::vector<float> depth_;
  Matrix4 toCamera_;
  float focalX_ = 0, focalY_ = 0, nearZ_ = 0, farZ_ = 0;
  Vector3 eye_;
  // Borrowed from the scene, in visiting order, for the length of one Draw.
  std::vector<const ParticleSystem*> particles_;
};

}  // namespace eng::test
