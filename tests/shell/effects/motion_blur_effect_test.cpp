// The motion blur on the drawing camera: a moving white square leaves a
// fading trail and a still one stays sharp; the accumulated picture is made
// again on a new frame size and released when the effect is switched off.
#include "shell/effects/motion_blur_effect.h"

#include "tests/shell/effects/effects_world.h"

namespace aero::test {
namespace {

using effect::MotionBlurEffect;

// Stands in for the drawn scene: paints an 8 x 8 white square at (x, 8).
struct PaintSquare : eng::CopyableComponent<PaintSquare, eng::ImageEffect> {
  int x = 8;
  void ProcessImage(const eng::FrameBuffer& source, eng::FrameBuffer& destination) override {
    eng::ImageOps::CopyImage(source, destination);
    for (int y = 8; y < 16; ++y) {
      for (int i = x; i < x + 8; ++i) destination.SetPixel(i, y, {255, 255, 255, 255});
    }
  }
};

// Stands in for a drawn scene that flashes: the whole frame in one grey.
struct PaintAll : eng::CopyableComponent<PaintAll, eng::ImageEffect> {
  std::uint8_t grey = 255;
  void ProcessImage(const eng::FrameBuffer& source, eng::FrameBuffer& destination) override {
    destination.Resize(source.width(), source.height());
    destination.Clear({grey, grey, grey, 255});
  }
};

class MotionBlurTest : public EffectsWorld {
 protected:
  void SetUp() override {
    EffectsWorld::SetUp();
    eng::App::SetScreenSize(64, 32);
    eng::SceneObject* cam = scene.Create("MainCamera");
    cam->Add<eng::Camera>()->backgroundColor = eng::Color::Black();
    square = cam->Add<PaintSquare>();
    blur = cam->Add<MotionBlurEffect>();
  }
  static int Grey(int x, int y) { return eng::Renderer::frameBuffer().Pixel(x, y).r; }
  PaintSquare* square = nullptr;
  MotionBlurEffect* blur = nullptr;
};

TEST_F(MotionBlurTest, MovingSquareLeavesAFadingTrailAndAStillOneStaysSharp) {
  EXPECT_EQ(blur->material()->GetFloat("_BlurSize"), 0.8f) << "handed over when enabled";
  host.RunFrames(1);
  ASSERT_NE(blur->accumTexture(), nullptr);
  EXPECT_EQ(Grey(10, 10), 255) << "the first frame is the picture itself";
  EXPECT_EQ(Grey(20, 10), 0);

  // Moved 8 pixels right each frame: 0.8 of the old picture stays each frame.
  std::vector<int> trail;
  for (int frame = 0; frame < 3; ++frame) {
    square->x += 8;
    host.RunFrames(1);
    trail.push_back(Grey(10, 10));
  }
  EXPECT_EQ(trail, (std::vector<int>{203, 161, 128}));
  EXPECT_EQ(Grey(square->x + 2, 10), 52) << "the new place fills in over frames";
  EXPECT_EQ(Grey(square->x + 12, 10), 0) << "nothing ahead of the square";
  EXPECT_EQ(Grey(10, 20), 0) << "nothing above it";

  // Held still, it settles to white with sharp edges and the trail dies out.
  for (int frame = 0; frame < 40; ++frame) host.RunFrames(1);
  EXPECT_EQ(Grey(square->x + 2, 10), 255);
  EXPECT_EQ(Grey(square->x - 1, 10), 0);
  EXPECT_EQ(Grey(square->x + 8, 10), 0);
  EXPECT_EQ(Grey(10, 10), 0);
}

TEST_F(MotionBlurTest, BlurSizeSetsHowMuchOfTheOldPictureStays) {
  struct Case {
    float blurSize;
    int trail;
  };
  for (const Case c : {Case{0.0f, 0}, Case{0.5f, 127}, Case{0.8f, 203}, Case{1.0f, 255}}) {
    SCOPED_TRACE(c.blurSize);
    blur->SetEnabled(false);
    blur->_blurSize = c.blurSize;
    blur->SetEnabled(true);
    square->x = 8;
    host.RunFrames(1);
    square->x = 24;
    host.RunFrames(1);
    EXPECT_EQ(Grey(10, 10), c.trail);
  }
}

TEST_F(MotionBlurTest, EveryPixelBlendsAlikeOnAnOddSizedScreen) {
  // 15 pixels: the last few are not a whole block of the blend's wide path.
  eng::App::SetScreenSize(5, 3);
  square->SetEnabled(false);
  auto* flash = blur->object().Add<PaintAll>();
  blur->object().Add<MotionBlurEffect>();  // after the flash
  blur->SetEnabled(false);
  host.RunFrames(1);
  flash->grey = 0;
  host.RunFrames(1);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) EXPECT_EQ(Grey(x, y), 203) << x << ", " << y;
  }
  flash->grey = 255;
  for (int frame = 0; frame < 40; ++frame) host.RunFrames(1);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) EXPECT_EQ(Grey(x, y), 255) << x << ", " << y;
  }
}

TEST_F(MotionBlurTest, NewScreenSizeDropsTheAccumulatedPicture) {
  host.RunFrames(1);
  square->x = 24;
  host.RunFrames(1);
  ASSERT_EQ(Grey(10, 10), 203);
  eng::App::SetScreenSize(48, 40);
  host.RunFrames(1);
  ASSERT_NE(blur->accumTexture(), nullptr);
  EXPECT_EQ(blur->accumTexture()->width(), 48);
  EXPECT_EQ(blur->accumTexture()->height(), 40);
  EXPECT_EQ(Grey(10, 10), 0) << "no trail from the old picture";
  EXPECT_EQ(Grey(26, 10), 255) << "starts again from the current frame";
}

TEST_F(MotionBlurTest, SwitchedOffReleasesThePictureAndStartsAfreshWhenOn) {
  host.RunFrames(1);
  square->x = 24;
  host.RunFrames(1);
  blur->SetEnabled(false);
  EXPECT_EQ(blur->accumTexture(), nullptr);
  EXPECT_EQ(blur->material(), nullptr);
  host.RunFrames(1);
  EXPECT_EQ(Grey(10, 10), 0) << "the frame as drawn";
  EXPECT_EQ(Grey(26, 10), 255);

  square->x = 40;
  blur->SetEnabled(true);
  host.RunFrames(1);
  EXPECT_EQ(Grey(26, 10), 0) << "no trail from before it was switched off";
  EXPECT_EQ(Grey(42, 10), 255);

  // Destroying the camera's object gives the picture back as well.
  eng::TemporaryBuffers::Clear();
  eng::Destroy(&blur->object());
  host.RunFrames(1);
  EXPECT_EQ(eng::TemporaryBuffers::PooledCount(), 1u);
}

}  // namespace
}  // namespace aero::test
