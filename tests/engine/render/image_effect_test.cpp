// Image effects on the drawing camera: they get the drawn frame and their
// output becomes the frame; disabled ones are skipped; the buffer helpers.
#include "engine/render/image_effect.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/host/headless_host.h"
#include "engine/platform/app.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "tests/support/process_state.h"

namespace eng {
namespace {

// Inverts the red channel; records the size it was given.
struct InvertRed : CopyableComponent<InvertRed, ImageEffect> {
  int calls = 0;
  int width = 0;
  void ProcessImage(const FrameBuffer& source, FrameBuffer& destination) override {
    ++calls;
    width = source.width();
    // Copying first gives the destination the green, blue and alpha of the source; the loop then
    // changes only red, in place.
    ImageOps::CopyImage(source, destination);
    for (int y = 0; y < destination.height(); ++y) {
      Rgba8* line = destination.Line(y);
      for (int x = 0; x < destination.width(); ++x) line[x].r = std::uint8_t(255 - line[x].r);
    }
  }
};

// Keeps an accumulated picture between frames, as a motion blur does.
struct Accumulate : CopyableComponent<Accumulate, ImageEffect> {
  std::unique_ptr<FrameBuffer> accum;
  void ProcessImage(const FrameBuffer& source, FrameBuffer& destination) override {
    // True on the first frame and after a size change. The new buffer is filled from the source
    // first, so the blend below mixes the frame with itself and leaves it unchanged.
    if (!accum || accum->width() != source.width() || accum->height() != source.height()) {
      // On the first frame this hands over a null pointer, which adds nothing to the pool.
      TemporaryBuffers::Release(std::move(accum));
      accum = TemporaryBuffers::Get(source.width(), source.height());
      ImageOps::CopyImage(source, *accum);
    }
    ImageOps::Blend(source, *accum, 0.5f);
    ImageOps::CopyImage(*accum, destination);
  }
  Accumulate() = default;
  // The unique_ptr member rules out an implicit copy. A copied effect leaves `accum` null and gets
  // its own buffer on its first frame, so two effects never share a picture.
  Accumulate(const Accumulate& other) : CopyableComponent(other) {}
};

struct Throws : CopyableComponent<Throws, ImageEffect> {
  void ProcessImage(const FrameBuffer&, FrameBuffer&) override {
    // Thrown before the destination is written, so this effect produces no picture.
    throw std::runtime_error("shader missing");
  }
};

class ImageEffectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Reset before and after each test, so neither leftovers from an earlier test nor this one's
    // screen size and renderer carry over.
    eng::test::ResetProcessState();
    App::SetScreenSize(32, 16);
    // These tests watch each drawn frame, as a window would.
    Renderer::Install(host.loop(), DrawMode::EveryFrame);
    camera = scene.Create("Camera")->Add<Camera>();
    camera->backgroundColor = Color::FromBytes(10, 20, 30);
  }
  void TearDown() override { eng::test::ResetProcessState(); }
  // One pixel can stand for the frame because the background is a single colour; (3, 3) also lies
  // inside the 16 x 16 screen used below.
  Rgba8 Pixel() { return Renderer::frameBuffer().Pixel(3, 3); }
  // Must stay declared before `host`, which is built from it and is destroyed first.
  Scene scene;
  HeadlessHost host{scene, {.dt = 1.0 / 64, .paced = false}};
  Camera* camera = nullptr;
};

TEST_F(ImageEffectTest, EffectsRunInOrderOnTheDrawnFrame) {
  InvertRed* first = camera->object().Add<InvertRed>();
  host.RunFrames(1);
  EXPECT_EQ(first->calls, 1);
  EXPECT_EQ(first->width, 32);
  EXPECT_EQ(Pixel(), (Rgba8{245, 20, 30, 255}));
  // Two inversions in a row give the drawn frame back.
  InvertRed* second = camera->object().Add<InvertRed>();
  host.RunFrames(1);
  // One call, not two: it was added after the first frame.
  EXPECT_EQ(second->calls, 1);
  EXPECT_EQ(Pixel(), (Rgba8{10, 20, 30, 255}));
  // A third one on top.
  camera->object().Add<InvertRed>();
  host.RunFrames(1);
  EXPECT_EQ(Pixel(), (Rgba8{245, 20, 30, 255}));
}

TEST_F(ImageEffectTest, DisabledEffectsAndEffectsOfOtherCamerasDoNothing) {
  InvertRed* off = camera->object().Add<InvertRed>();
  off->SetEnabled(false);
  Camera* idle = scene.Create("Idle")->Add<Camera>();
  idle->depth = -1;
  InvertRed* elsewhere = idle->object().Add<InvertRed>();
  host.RunFrames(1);
  EXPECT_EQ(off->calls, 0);
  EXPECT_EQ(elsewhere->calls, 0);
  EXPECT_EQ(Pixel(), (Rgba8{10, 20, 30, 255}));
}

TEST_F(ImageEffectTest, AFailingEffectIsLoggedAndSkipped) {
  Log::Clear();
  camera->object().Add<Throws>();
  camera->object().Add<InvertRed>();
  host.RunFrames(1);
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "shader missing"));
  // Red is 255 - 10 = 245, so the inverter after the failing effect received the drawn frame
  // intact.
  EXPECT_EQ(Pixel(), (Rgba8{245, 20, 30, 255}));
}

TEST_F(ImageEffectTest, AccumulatedPictureStartsAgainWhenTheScreenSizeChanges) {
  Accumulate* blur = camera->object().Add<Accumulate>();
  host.RunFrames(1);
  EXPECT_EQ(Pixel(), (Rgba8{10, 20, 30, 255}));
  camera->backgroundColor = Color::FromBytes(210, 20, 30);
  host.RunFrames(1);
  EXPECT_EQ(Pixel().r, 110);  // half way to the new frame
  host.RunFrames(1);
  // Half way again, from 110 towards 210: (110 + 210) / 2.
  EXPECT_EQ(Pixel().r, 160);
  App::SetScreenSize(16, 16);
  host.RunFrames(1);
  EXPECT_EQ(blur->accum->width(), 16);
  // Had the old picture been kept, red would be (160 + 210) / 2 = 185.
  EXPECT_EQ(Pixel().r, 210);  // only the current frame
}

TEST(ImageOpsTest, BlendAndCopy) {
  FrameBuffer a(2, 2), b(2, 2);
  a.Clear({200, 100, 0, 255});
  b.Clear({0, 0, 0, 255});
  ImageOps::Blend(a, b, 0.25f);
  // A quarter of `a` over black: 200 * 0.25 = 50 and 100 * 0.25 = 25.
  EXPECT_EQ(b.Pixel(0, 0), (Rgba8{50, 25, 0, 255}));
  ImageOps::Blend(a, b, 2.0f);  // clamped to 1
  EXPECT_EQ(b.Pixel(1, 1), (Rgba8{200, 100, 0, 255}));
  FrameBuffer c(5, 1);
  ImageOps::Blend(a, c, 0.5f);  // sizes differ: a copy
  EXPECT_EQ(c.width(), 2);
  // Row 1 exists only once the 5 x 1 buffer has become 2 x 2.
  EXPECT_EQ(c.Pixel(0, 1), a.Pixel(0, 1));
}

TEST(ImageOpsTest, TemporaryBuffersAreReusedBySize) {
  // The pool is shared by the whole process, so the counts below need it empty.
  TemporaryBuffers::Clear();
  auto first = TemporaryBuffers::Get(8, 4);
  // Kept only to compare addresses once ownership has gone to the pool.
  FrameBuffer* raw = first.get();
  EXPECT_EQ(first->width(), 8);
  TemporaryBuffers::Release(std::move(first));
  EXPECT_EQ(TemporaryBuffers::PooledCount(), 1u);
  auto other = TemporaryBuffers::Get(4, 4);
  EXPECT_NE(other.get(), raw);
  auto again = TemporaryBuffers::Get(8, 4);
  EXPECT_EQ(again.get(), raw);
  // `other` and `again` are still held here, and held buffers do not count as pooled.
  EXPECT_EQ(TemporaryBuffers::PooledCount(), 0u);
  TemporaryBuffers::Release(nullptr);
  EXPECT_EQ(TemporaryBuffers::PooledCount(), 0u);
}

}  // namespace
}  // namespace eng
