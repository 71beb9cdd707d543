// The triangle ring: radius and direction set at the start call, one inward
// triangle per direction, its pulsing alpha, and only the triangles drawn.
#include "shell/effects/draw_trangle.h"

#include "engine/render/renderer.h"
#include "tests/shell/effects/effects_world.h"

namespace aero::test {
namespace {

// Vertex positions are relative to the centre of the ring's rect, while the drawing test reads
// screen pixels, so it adds the centre (400, 300).
class DrawTrangleTest : public EffectsWorld {
 protected:
  DrawTrangle* Make() { return Place("LockRing", 400, 300, 700, 700)->Add<DrawTrangle>(); }
  static void ExpectVertex(const eng::UiMesh& mesh, std::size_t i, float x, float y) {
    SCOPED_TRACE("vertex " + std::to_string(i));
    EXPECT_NEAR(mesh.vertices()[i].position.x, x, 1e-4);
    EXPECT_NEAR(mesh.vertices()[i].position.y, y, 1e-4);
    EXPECT_EQ(mesh.vertices()[i].position.z, 0);
    EXPECT_EQ(mesh.vertices()[i].uv, (eng::Vector2{0, 0}));
  }
};

TEST_F(DrawTrangleTest, DefaultRingDrawsOneInwardTriangle) {
  DrawTrangle* ring = Make();
  EXPECT_TRUE(ring->dirList.empty());
  host.RunFrames(1);
  EXPECT_NEAR(ring->radius, 340.9f, 1e-4);
  ASSERT_EQ(ring->dirList.size(), 1u);
  EXPECT_EQ(ring->dirList[0], (eng::Vector2{1, 0}));

  const eng::UiMesh& mesh = ring->mesh();
  ASSERT_EQ(mesh.vertexCount(), 3u);
  ASSERT_EQ(mesh.triangleCount(), 1u);
  ExpectVertex(mesh, 0, 340.9f, 0);
  ExpectVertex(mesh, 1, 350.9f, -6);
  ExpectVertex(mesh, 2, 350.9f, 6);
  EXPECT_EQ(mesh.indices(), (std::vector<std::uint32_t>{0, 1, 2}));
  for (const eng::UiVertex& v : mesh.vertices()) EXPECT_EQ(v.color, ring->color.ToBytes());
}

TEST_F(DrawTrangleTest, EveryDirectionGetsItsTriangleInOrder) {
  DrawTrangle* ring = Make();
  host.RunFrames(1);
  ring->dirList.push_back({0, 1});
  ring->dirList.push_back({-1, 0});
  // The directions were pushed straight into the list, so the ring is told to rebuild before its
  // mesh is read.
  ring->MarkGeometryDirty();
  const eng::UiMesh& mesh = ring->mesh();
  ASSERT_EQ(mesh.triangleCount(), 3u);
  // Up: apex on the ring, base 12 wide further up.
  ExpectVertex(mesh, 3, 0, 340.9f);
  // For a direction (x, y) the first base corner is offset by 6 * (y, -x) and the second by the
  // opposite. Up, (0, 1), therefore gives x = 6 and then -6, which keeps the winding the same for
  // every direction.
  ExpectVertex(mesh, 4, 6, 350.9f);
  ExpectVertex(mesh, 5, -6, 350.9f);
  ExpectVertex(mesh, 6, -340.9f, 0);
  ExpectVertex(mesh, 7, -350.9f, 6);
  ExpectVertex(mesh, 8, -350.9f, -6);
  // Triangles share no vertices, so the indices simply count up, three to a direction.
  EXPECT_EQ(mesh.indices(), (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(DrawTrangleTest, AlphaFallsFromHalfToZeroInOneSecondAndStartsAgain) {
  DrawTrangle* ring = Make();
  host.RunFrames(1);
  // At 64 frames a second, a fall of 0.5 per second is 1/128 a frame. After 64 frames the alpha is
  // 0.5 - 64/128 = 0 exactly, and frame 65 returns to 0.5 instead of going negative.
  EXPECT_FLOAT_EQ(ring->color.a, 0.5f - 1.0f / 128);
  host.RunFrames(63);
  EXPECT_EQ(ring->color.a, 0) << "after 1 s";
  EXPECT_EQ(ring->mesh().vertices()[0].color[3], 0) << "the mesh follows every step";
  host.RunFrames(1);
  EXPECT_EQ(ring->color.a, 0.5f);
  // Half of 255 is 127.5, which rounds up to 128 in the byte colour.
  EXPECT_EQ(ring->mesh().vertices()[0].color[3], 128);
  EXPECT_EQ(ring->color.r, 1);
}

TEST_F(DrawTrangleTest, OnlyTheTrianglesAreDrawn) {
  DrawTrangle* ring = Make();
  ring->color = {1, 0, 0, 1};  // the first pulse step sets the alpha back to 0.5 - 1/128
  host.RunFrames(2);
  const eng::FrameBuffer& frame = eng::Renderer::frameBuffer();
  // Centre (400, 300): apex at x 740.9, base at x 750.9, 12 wide.
  const eng::Rgba8 inside = frame.Pixel(748, 300);
  // Column 748 is about 7 of the 10 units from apex to base, where the triangle reaches some 4
  // pixels either side of row 300. The red is dimmed by an alpha just under 0.5, hence a bound of
  // 100 and not 255.
  EXPECT_GT(inside.r, 100);
  EXPECT_EQ(inside.g, 0);
  EXPECT_EQ(frame.Pixel(400, 300), (eng::Rgba8{0, 0, 0, 255})) << "no sprite over the rect";
  EXPECT_EQ(frame.Pixel(736, 300), (eng::Rgba8{0, 0, 0, 255})) << "inside the ring";
  EXPECT_EQ(frame.Pixel(748, 310), (eng::Rgba8{0, 0, 0, 255})) << "beyond the base corner";
}

}  // namespace
}  // namespace aero::test
