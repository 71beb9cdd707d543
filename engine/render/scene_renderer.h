#pragma once
// Draws the 3-D scene through one camera into a frame buffer: flat-shaded,
// depth-tested mesh renderers (clipped at the near plane) and playing
// particle systems as points. Used by the Renderer each frame.
#include <cstdlib>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/math/vector3.h"
#include "engine/render/frame_buffer.h"
#include "engine/render/large_pages.h"

namespace eng {

class Camera;
class ParticleSystem;
class Scene;
struct Mesh;

class SceneRenderer {
 public:
  // Clears `target` to the camera's background colour and draws every mesh
  // renderer and particle system that is enabled and active in the tree.
  // `holdsLastDraw`: the caller vouches that `target` holds exactly the
  // picture of this renderer's last Draw, untouched since; then only what
  // that draw wrote is cleared, when the size and colour match. Tells the
  // target the parts of its rows left plain background (plainOutside).
  void Draw(const Scene& scene, const Camera& camera, FrameBuffer& target,
            bool holdsLastDraw = false);

  // Triangles that reached the rasteriser in the last Draw (after clipping;
  // the back faces of closed opaque meshes never do).
  std::size_t trianglesDrawn() const { return trianglesDrawn_; }

  // Gives the depth buffer back; the next Draw makes a new one.
  void ReleaseBuffers();

 private:
  struct Walker;
  // Mesh::ClosedWinding of each mesh drawn, worked out once per mesh.
  int WindingOf(const std::shared_ptr<const Mesh>& mesh);

  struct FreeDepth {
    std::size_t bytes;  // as allocated (zero in an empty holder)
    void operator()(float* depth) const { large_pages::Free(depth, bytes); }
  };
  // 1 / z per pixel, fresh zeroed memory: pages not yet touched are not
  // resident, so a UI-only frame, or a small aircraft, needs little of it.
  std::unique_ptr<float[], FreeDepth> depth_;
  std::size_t depthSize_ = 0;
  // Per stored row, the columns [first, second) whose pixels or depth the
  // last Draw may have written: only they need clearing again.
  std::vector<std::pair<int, int>> written_;
  // During a Draw, the last draw's columns of each row not cleared yet.
  std::vector<std::pair<int, int>> stale_;
  // The background the last Draw cleared to.
  Rgba8 background_;
  std::unordered_map<const Mesh*, std::pair<std::weak_ptr<const Mesh>, int>> windings_;
  std::size_t trianglesDrawn_ = 0;
  // A draw's scratch lists, kept so a draw allocates nothing once warm: the
  // corners of the mesh being drawn in the world and the camera's space, and
  // the particle systems to draw after the meshes.
  std::vector<Vector3> world_, cam_;
  std::vector<const ParticleSystem*> particles_;
};

}  // namespace eng
