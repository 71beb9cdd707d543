// The game's meshes under the renderer's back-face skipping: closed meshes
// skip the triangles facing away from the camera, and the picture stays
// exactly the one drawn with every triangle: for aircraft,
// inward-wound props, mirrored and translucent boxes and a mesh cut by the
// near plane, seen from several places. Which meshes count as closed.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "battle/battle_meshes.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/scene_renderer.h"

namespace eng {
namespace {

// The same triangles with a vertex of their own each: never closed.
std::shared_ptr<const Mesh> Opened(const Mesh& closed) {
  // Each index gets its own copy of its vertex, so neighbouring triangles no longer share any
  // index and no edge can be matched to another. Shape, order and winding stay the same, which
  // makes the result a fair reference picture.
  auto open = std::make_shared<Mesh>();
  for (std::uint32_t i : closed.triangles) {
    open->triangles.push_back(std::uint32_t(open->vertices.size()));
    open->vertices.push_back(closed.vertices[i]);
  }
  return open;
}

// ClosedWinding gives 1 or -1 for a closed mesh, depending on which way its triangles are wound,
// and 0 when the mesh is open, empty or wound inconsistently.
TEST(ClosedWindingTest, TellsClosedMeshesAndTheirWindingApart) {
  aero::RegisterBattleMeshes();
  Mesh open = *Mesh::Named("Box");
  // Three indices are one triangle, so this leaves a single hole in the box.
  open.triangles.resize(open.triangles.size() - 3);
  Mesh mixed = *Mesh::Named("Box");
  // Each part is closed by itself, but the box winds 1 and the prop -1, so no single answer fits
  // the whole.
  mixed.Append(*Mesh::Named("Prop"));
  const Mesh ownVertices = *Opened(*Mesh::Named("Box"));
  Mesh twoBoxes = *Mesh::Named("Box");
  // The second box stands apart from the first: a closed mesh may have separate parts as long as
  // their windings agree.
  twoBoxes.Append(Mesh::Box({3, 0, 0}, {1, 2, 1}));
  const struct {
    const char* name;
    const Mesh& mesh;
    int winding;
  } cases[] = {
      {"box", *Mesh::Named("Box"), 1},
      {"aircraft", *Mesh::Named("Aircraft"), 1},
      {"rocket", *Mesh::Named("Rocket"), 1},
      {"prop", *Mesh::Named("Prop"), -1},
      {"open box", open, 0},
      {"own vertices", ownVertices, 0},
      {"parts disagree", mixed, 0},
      {"two boxes", twoBoxes, 1},
      {"empty", Mesh{}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.mesh.ClosedWinding(), c.winding) << c.name;
}

class BackFaceTest : public ::testing::Test {
 protected:
  void SetUp() override { aero::RegisterBattleMeshes(); }
  MeshRenderer* Add(const char* mesh, Vector3 at, Vector3 euler, Vector3 scale, Color colour) {
    SceneObject* o = scene.Create(mesh);
    o->transform().SetPosition(at);
    o->transform().SetEuler(euler);
    o->transform().SetLocalScale(scale);
    MeshRenderer* r = o->Add<MeshRenderer>();
    r->SetMesh(Mesh::Named(mesh));
    r->material().color = colour;
    return r;
  }
  // The count belongs to the latest Draw, so it is read before another picture is taken.
  FrameBuffer Picture(std::size_t& triangles) {
    FrameBuffer frame(160, 96);
    renderer.Draw(scene, *camera, frame);
    triangles = renderer.trianglesDrawn();
    return frame;
  }

  Scene scene;
  // Made from `scene` during construction, so `scene` must stay declared before it.
  Camera* camera = scene.Create("Camera")->Add<Camera>();
  SceneRenderer renderer;
};

TEST_F(BackFaceTest, SkippingBackFacesLeavesThePictureAsItWas) {
  // Each entry is a case where skipping could go wrong: the prop is wound inwards, the scale of
  // -1.5 mirrors a box and so flips its winding on screen, the box with alpha 0.5 lets what lies
  // behind it show through, and the enlarged rocket sits close enough to the first camera to be
  // cut by the near plane.
  std::vector<MeshRenderer*> all = {
      Add("Aircraft", {0, 0, 12}, {10, 30, 20}, {1, 1, 1}, Color::FromBytes(200, 60, 40)),
      Add("Prop", {-4, 1, 9}, {0, 45, 0}, {2, 2, 2}, Color::FromBytes(40, 200, 60)),
      Add("Box", {4, -1, 10}, {20, 10, 0}, {-1.5f, 1, 1}, Color::FromBytes(60, 60, 220)),
      Add("Box", {1, 2, 8}, {0, 30, 0}, {2, 1, 1}, Color{1, 1, 0, 0.5f}),
      Add("Rocket", {0, -2, 1}, {0, 20, 0}, {3, 3, 3}, Color::FromBytes(220, 220, 220)),
  };
  const struct {
    Vector3 position, euler;
  } views[] = {{{0, 0, 0}, {0, 0, 0}}, {{6, 4, 2}, {20, -25, 0}}, {{0, 2, 22}, {10, 180, 0}}};
  for (const auto& view : views) {
    camera->transform().SetPosition(view.position);
    camera->transform().SetEuler(view.euler);
    std::size_t closedTriangles = 0, openTriangles = 0;
    const FrameBuffer culled = Picture(closedTriangles);
    // Holds the closed meshes so that they can be put back before the next view. Without that,
    // later views would compare opened meshes with opened ones and the triangle counts would be
    // equal.
    std::vector<std::shared_ptr<const Mesh>> kept;
    for (MeshRenderer* r : all) {
      kept.push_back(r->mesh());
      r->SetMesh(Opened(*r->mesh()));
    }
    const FrameBuffer full = Picture(openTriangles);
    for (std::size_t i = 0; i < all.size(); ++i) all[i]->SetMesh(kept[i]);
    // Shows that triangles really were skipped; otherwise equal pictures would prove nothing.
    EXPECT_LT(closedTriangles, openTriangles);
    for (int y = 0; y < full.height(); ++y) {
      for (int x = 0; x < full.width(); ++x) {
        ASSERT_EQ(culled.Pixel(x, y), full.Pixel(x, y)) << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace eng
