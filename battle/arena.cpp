/*
 * Builds the fight's scenery from constant tables: a ground plate, box towers with colliders and
 * cloud slabs without them. BuildArena registers the battle meshes before it looks up "Ground" by
 * name, while each box gets a mesh of its own from BoxOf. No arena is remembered here, so a second
 * call creates a second one.
 */
#include "battle/arena.h"

#include <memory>
#include <string>
#include <utility>

#include "battle/battle_meshes.h"
#include "engine/math/color.h"
#include "engine/physics/box_collider.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"

namespace aero {
namespace {

// Ground height: below the lowest altitude an aircraft may fly (280).
constexpr float kGroundHeight = 200;

// Sizes are full edge lengths. Each tower stands on the ground, its centre at ground height plus
// half its own height: 330 with a height of 260 spans 200 to 460. A change to kGroundHeight
// therefore means moving the tower centres too.
struct Block {
  eng::Vector3 centre;
  eng::Vector3 size;
};

// Towers that reach into the altitude band, spread over the arena.
constexpr Block kBarriers[] = {
    {{-420, 330, 380}, {60, 260, 60}}, {{360, 340, -300}, {80, 280, 50}},
    {{120, 310, 620}, {40, 220, 120}}, {{-600, 300, -520}, {90, 200, 90}},
    {{700, 320, 480}, {50, 240, 50}},  {{-150, 350, -760}, {120, 300, 40}},
};

// Pale slabs above the highest altitude (600), so a climb shows motion.
constexpr Block kClouds[] = {
    {{-300, 720, 200}, {220, 10, 140}}, {{250, 760, -150}, {300, 12, 180}},
    {{600, 700, 650}, {180, 8, 200}},   {{-700, 740, -600}, {260, 10, 160}},
    {{50, 780, -700}, {200, 10, 240}},
};

void Draw(eng::SceneObject& o, std::shared_ptr<const eng::Mesh> mesh, eng::Color colour) {
  auto* renderer = o.Add<eng::MeshRenderer>();
  renderer->SetMesh(std::move(mesh));
  renderer->material().color = colour;
}

std::shared_ptr<const eng::Mesh> BoxOf(eng::Vector3 size) {
  return std::make_shared<const eng::Mesh>(eng::Mesh::Box({0, 0, 0}, size));
}

}  // namespace

eng::SceneObject* BuildArena(eng::Scene& scene, eng::SceneObject* parent) {
  RegisterBattleMeshes();
  eng::SceneObject* arena = scene.Create("Arena", parent);

  eng::SceneObject* ground = scene.Create("Ground", arena);
  ground->transform().SetPosition({0, kGroundHeight, 0});
  Draw(*ground, eng::Mesh::Named("Ground"), eng::Color::FromBytes(70, 112, 64));

  int number = 1;
  for (const Block& b : kBarriers) {
    // The postfix increment names the towers "1" to "6" in table order, so reordering kBarriers
    // renames them.
    eng::SceneObject* barrier = scene.Create(std::to_string(number++), arena);
    barrier->SetTag("barrier");
    barrier->transform().SetPosition(b.centre);
    Draw(*barrier, BoxOf(b.size), eng::Color::FromBytes(128, 118, 104));
    barrier->Add<eng::BoxCollider>()->SetSize(b.size);
  }

  eng::SceneObject* sky = scene.Create("Sky", arena);
  for (const Block& c : kClouds) {
    eng::SceneObject* cloud = scene.Create("Cloud", sky);
    cloud->transform().SetPosition(c.centre);
    Draw(*cloud, BoxOf(c.size), eng::Color::FromBytes(236, 240, 246));
  }
  return arena;
}

}  // namespace aero
