// The pulsing highlight: its own copy of the material resource, the
// saw-tooth alpha of "_MainColor", and the image drawn through that colour.
#include "shell/effects/head_draw.h"

#include "engine/render/renderer.h"
#include "tests/shell/effects/effects_world.h"

namespace aero::test {
namespace {

class HeadDrawTest : public EffectsWorld {
 protected:
  HeadDraw* Make() {
    HeadDraw* head = Place("Highlight", 400, 300, 100, 40)->Add<HeadDraw>();
    return head;
  }
  static float Alpha(const HeadDraw& head) {
    return head.material()->GetColor(HeadDraw::kColorProperty).a;
  }
};

TEST_F(HeadDrawTest, AlphaFallsFrom81To0In1point8SecondsAndStartsAgain) {
  HeadDraw* head = Make();
  EXPECT_EQ(head->material(), nullptr) << "no material before the start call";
  EXPECT_EQ(head->mesh().vertices()[0].color, (eng::ColorBytes{58, 211, 86, 81}))
      << "shown in the colour it starts from, not plain white";
  host.RunFrames(1);
  ASSERT_NE(head->material(), nullptr);
  // One end-of-frame step already ran in the start frame: 45/64 units down.
  EXPECT_FLOAT_EQ(Alpha(*head), (81 - 45.0f / 64) / 255);
  EXPECT_FLOAT_EQ(head->mainColor.a, Alpha(*head));
  // 81 units last 115 steps of 45/64; the 116th goes below 0 and restarts.
  host.RunFrames(115);
  EXPECT_FLOAT_EQ(Alpha(*head), 81.0f / 255) << "restart of the pulse";
  host.RunFrames(115);  // 1.797 s later
  EXPECT_NEAR(Alpha(*head), 0, 0.001f);
  host.RunFrames(1);
  EXPECT_FLOAT_EQ(Alpha(*head), 81.0f / 255);
}

TEST_F(HeadDrawTest, UsesACopyOfTheResourceAndDrawsThroughItsColour) {
  HeadDraw* first = Make();
  HeadDraw* second = Place("Other", 100, 100, 20, 20)->Add<HeadDraw>();
  host.RunFrames(1);
  // The resource's own colour is the default, green at alpha 81/255.
  const auto resource = eng::Material::Load(HeadDraw::kMaterialPath);
  ASSERT_TRUE(resource);
  EXPECT_EQ(resource->GetColor(HeadDraw::kColorProperty), eng::Color::FromBytes(58, 211, 86, 81));
  host.RunFrames(10);
  EXPECT_NE(Alpha(*first), 81.0f / 255) << "the pulse changes the copy";
  EXPECT_EQ(eng::Material::Load(HeadDraw::kMaterialPath)->GetColor(HeadDraw::kColorProperty),
            resource->GetColor(HeadDraw::kColorProperty))
      << "not the resource";
  EXPECT_NE(first->material(), second->material());

  // A white image comes out in the material colour: green, pulsing alpha.
  const eng::UiMesh& mesh = first->mesh();
  ASSERT_EQ(mesh.vertexCount(), 4u);
  const eng::ColorBytes want = first->mainColor.ToBytes();
  EXPECT_EQ(mesh.vertices()[0].color, want);
  EXPECT_EQ(want[1], 211);
  // Drawn on the black screen (no camera): the green scaled by the alpha the
  // last pulse step left.
  const float alpha = first->mainColor.a;
  host.RunFrames(1);
  const eng::Rgba8 pixel = eng::Renderer::frameBuffer().Pixel(400, 300);
  EXPECT_NEAR(pixel.g, 211 * alpha, 1.5);
  EXPECT_NEAR(pixel.r, 58 * alpha, 1.5);
}

TEST_F(HeadDrawTest, MissingMaterialIsLoggedAndThePulseStillRuns) {
  eng::Material::SetFolder((SourceDir() / "no-such-folder").string());
  HeadDraw* head = Make();
  host.RunFrames(2);
  EXPECT_TRUE(eng::Log::Contains(eng::LogLevel::Error, "UIMateria/HeadDraw"));
  ASSERT_NE(head->material(), nullptr);
  EXPECT_FLOAT_EQ(Alpha(*head), (81 - 2 * 45.0f / 64) / 255);
}

}  // namespace
}  // namespace aero::test
