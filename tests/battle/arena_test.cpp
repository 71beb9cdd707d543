// The fight's scene: obstacles the collision rules can tell apart, a ground
// below the altitude band, and a picture a player can fly by.
#include <gtest/gtest.h>

#include <cmath>

#include "battle/arena.h"
#include "engine/math/scalar.h"
#include "engine/physics/box_collider.h"
#include "engine/platform/app.h"
#include "engine/render/camera.h"
#include "engine/render/frame_buffer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "tests/battle/fight_fixture.h"

namespace aero::test {
namespace {

class ArenaTest : public FightFixture {};

TEST_F(ArenaTest, BarriersAreTaggedWithDecimalNamesAndColliders) {
  eng::SceneObject* environment = scene().Create("Environment");
  eng::SceneObject* arena = BuildArena(scene(), environment);
  ASSERT_TRUE(arena);
  EXPECT_EQ(arena->parent(), environment);
  const auto barriers = scene().FindAllByTag("barrier");
  ASSERT_GE(barriers.size(), 4u);
  for (eng::SceneObject* b : barriers) {
    EXPECT_NE(eng::math::ParseDecimalName(b->name()), 0) << b->name();
    auto* box = b->Get<eng::BoxCollider>();
    ASSERT_TRUE(box) << b->name();
    EXPECT_TRUE(box->enabled());
    // Each reaches into the band where aircraft fly.
    const float top = b->transform().position().y + box->size().y / 2;
    EXPECT_GT(top, root().MinHigh) << b->name();
  }
  eng::SceneObject* ground = arena->Find("Ground");
  ASSERT_TRUE(ground);
  EXPECT_LT(ground->transform().position().y, root().MinHigh);
  // Cheap for the software renderer.
  std::vector<eng::MeshRenderer*> renderers;
  arena->FindAllInTree(renderers);
  std::size_t triangles = 0;
  for (eng::MeshRenderer* r : renderers) triangles += r->mesh()->triangleCount();
  EXPECT_LT(triangles, 200u);
  // Switched off with the battle environment, it is gone from tag lookups.
  environment->SetOwnActive(false);
  EXPECT_TRUE(scene().FindAllByTag("barrier").empty());
}

TEST_F(ArenaTest, AnAircraftsViewShowsGroundBelowAndSkyAbove) {
  eng::App::SetScreenSize(160, 90);
  eng::Renderer::Install(host().loop());
  BuildArena(scene(), nullptr);
  eng::SceneObject* eye = scene().Create("Eye");
  eye->transform().SetPosition({0, 400, -900});
  eye->transform().SetEuler({15, 0, 0});  // nose a little down
  auto* camera = eye->Add<eng::Camera>();
  camera->farClipPlane = 1500;
  camera->depth = 5;
  host().RunFrames(1);
  const eng::FrameBuffer& f = eng::Renderer::frameBuffer();
  const eng::Rgba8 low = f.Pixel(f.width() / 2, 2);
  const eng::Rgba8 high = f.Pixel(f.width() / 2, f.height() - 3);
  EXPECT_GT(low.g, low.b) << "green ground at the bottom";
  EXPECT_GT(high.b, high.g) << "blue sky at the top";
  eng::App::ResetForTest();
}

// At the arena's edge, looking out and down at every side: ground to the
// bottom of the view, not sky showing through past the edge.
TEST_F(ArenaTest, TheGroundReachesPastTheArenasEdge) {
  eng::App::SetScreenSize(160, 90);
  eng::Renderer::Install(host().loop());
  BuildArena(scene(), nullptr);
  eng::SceneObject* eye = scene().Create("Eye");
  auto* camera = eye->Add<eng::Camera>();
  camera->depth = 5;
  for (const float heading : {0.0f, 90.0f, 180.0f, 270.0f}) {
    SCOPED_TRACE(heading);
    const float r = heading * eng::math::kDegToRad;
    eye->transform().SetPosition({990 * std::sin(r), 600, 990 * std::cos(r)});
    eye->transform().SetEuler({12, heading, 0});  // the nose a little down, facing out
    host().RunFrames(1);
    const eng::FrameBuffer& f = eng::Renderer::frameBuffer();
    for (const int row : {2, f.height() / 4}) {
      for (const int column : {2, f.width() / 2, f.width() - 3}) {
        const eng::Rgba8 p = f.Pixel(column, row);
        EXPECT_GT(p.g, p.b) << "ground at " << column << "," << row;
      }
    }
  }
  eng::App::ResetForTest();
}

}  // namespace
}  // namespace aero::test
