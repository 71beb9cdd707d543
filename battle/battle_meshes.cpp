#include "battle/battle_meshes.h"

#include <memory>

#include "engine/render/mesh.h"

namespace aero {
namespace {

using eng::Mesh;

Mesh Diamond(float radius, float halfHeight) {
  Mesh m;
  m.vertices = {{radius, 0, 0},  {-radius, 0, 0},    {0, 0, radius},
                {0, 0, -radius}, {0, halfHeight, 0}, {0, -halfHeight, 0}};
  m.triangles = {4, 0, 2, 4, 2, 1, 4, 1, 3, 4, 3, 0, 5, 2, 0, 5, 1, 2, 5, 3, 1, 5, 0, 3};
  return m;
}

Mesh Aircraft() {
  Mesh m = Mesh::Box({0, 0, 0}, {0.6f, 0.6f, 4.0f});           // fuselage
  m.Append(Mesh::Box({0, 0, 1.9f}, {0.35f, 0.35f, 0.6f}));     // nose
  m.Append(Mesh::Box({0, 0, 0.2f}, {5.0f, 0.1f, 1.2f}));       // wings
  m.Append(Mesh::Box({0, 0.1f, -1.7f}, {2.0f, 0.08f, 0.6f}));  // tailplane
  m.Append(Mesh::Box({0, 0.6f, -1.7f}, {0.08f, 1.0f, 0.7f}));  // fin
  return m;
}

Mesh Rocket() {
  Mesh m = Mesh::Box({0, 0, 0}, {0.2f, 0.2f, 1.6f});
  m.Append(Mesh::Box({0, 0, -0.65f}, {0.6f, 0.04f, 0.3f}));
  m.Append(Mesh::Box({0, 0, -0.65f}, {0.04f, 0.6f, 0.3f}));
  return m;
}

// A flat square of two triangles facing up, `half` from its centre each way.
Mesh Plate(float half) {
  Mesh m;
  m.vertices = {{-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}};
  m.triangles = {0, 2, 1, 0, 3, 2};
  return m;
}

}  // namespace

void RegisterBattleMeshes() {
  static bool done = false;
  if (done) return;
  done = true;
  Mesh::Register("Aircraft", std::make_shared<const Mesh>(Aircraft()));
  Mesh::Register("Rocket", std::make_shared<const Mesh>(Rocket()));
  Mesh::Register("Bullet", std::make_shared<const Mesh>(Mesh::Box({0, 0, 0}, {0.1f, 0.1f, 0.6f})));
  Mesh::Register("Prop", std::make_shared<const Mesh>(Diamond(0.5f, 0.6f)));
  // One ground plate reaching a camera's view distance (1000) past each of
  // the arena's edges (at 1000 from the centre, where aircraft wrap), so the
  // ground never ends in sight.
  Mesh::Register("Ground", std::make_shared<const Mesh>(Plate(2200.0f)));
}

}  // namespace aero
