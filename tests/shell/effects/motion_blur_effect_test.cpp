// The motion blur on the drawing camera: a moving white square leaves a
// fading trail and a still one stays sharp; the accumulated picture is made
// again on a new frame size and released when the effect is switched off.
#include "shell/effects/motion_blur_effect.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/render/mesh_renderer.h"
#include "engine/render/painter.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/screen_capture.h"
#include "engine/render/ui_renderer.h"
#include "engine/ui/ui_image.h"
#include "tests/engine/render/plain_scene.h"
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

// The default effect: a plain copy of its source.
struct CopyAcross : eng::CopyableComponent<CopyAcross, eng::ImageEffect> {};

// Stands in for a drawn scene of noise: every channel, alpha too, random,
// except the rows of the lower half on odd frames, which keep their last
// values (so parts of the picture settle). Keeps what it drew.
struct PaintNoise : eng::CopyableComponent<PaintNoise, eng::ImageEffect> {
  std::uint32_t seed = 7;
  int frame = 0;
  eng::FrameBuffer drawn;
  void ProcessImage(const eng::FrameBuffer& source, eng::FrameBuffer& destination) override {
    if (drawn.width() != source.width() || drawn.height() != source.height()) {
      drawn.Resize(source.width(), source.height());
    }
    for (int row = 0; row < drawn.height(); ++row) {
      if (frame % 2 == 1 && row >= drawn.height() / 2) continue;
      for (int x = 0; x < drawn.width(); ++x) {
        seed = seed * 1664525u + 1013904223u;
        drawn.Row(row)[x] = {std::uint8_t(seed >> 24), std::uint8_t(seed >> 16),
                             std::uint8_t(seed >> 8), std::uint8_t(seed >> 4)};
      }
    }
    ++frame;
    destination.CopyFrom(drawn);
  }
};

// The blur's rule on one channel, written plainly: `accum` moves towards
// `now` by (1 - blur) of the difference in 1/128 steps, rounded away from
// `accum`.
std::uint8_t PlainTowards(int accum, int now, float blurSize) {
  const int weight = static_cast<int>(std::lround((1 - blurSize) * 128));
  const int delta = (now - accum) * weight;
  const int step = delta > 0 ? (delta + 127) / 128 : -((-delta) / 128 + ((-delta) % 128 ? 1 : 0));
  return static_cast<std::uint8_t>(accum + step);
}

// Folds `frame` into `accum` by the plain rule.
void PlainBlend(const eng::FrameBuffer& frame, eng::FrameBuffer& accum, float blurSize) {
  for (int row = 0; row < frame.height(); ++row) {
    for (int x = 0; x < frame.width(); ++x) {
      const eng::Rgba8 f = frame.Row(row)[x];
      eng::Rgba8& a = accum.Row(row)[x];
      a = {PlainTowards(a.r, f.r, blurSize), PlainTowards(a.g, f.g, blurSize),
           PlainTowards(a.b, f.b, blurSize), PlainTowards(a.a, f.a, blurSize)};
    }
  }
}

::testing::AssertionResult SamePixels(const eng::FrameBuffer& got, const eng::FrameBuffer& want) {
  if (got.width() != want.width() || got.height() != want.height()) {
    return ::testing::AssertionFailure() << "size " << got.width() << "x" << got.height();
  }
  for (int row = 0; row < got.height(); ++row) {
    for (int x = 0; x < got.width(); ++x) {
      const eng::Rgba8 g = got.Row(row)[x], w = want.Row(row)[x];
      if (!(g == w)) {
        return ::testing::AssertionFailure()
               << "pixel " << x << ", row " << row << ": " << int(g.r) << " " << int(g.g) << " "
               << int(g.b) << " " << int(g.a) << " instead of " << int(w.r) << " " << int(w.g)
               << " " << int(w.b) << " " << int(w.a);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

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
  // A fight-like view on an odd-sized screen (rows and bands end inside a
  // block): the painted square off, a sky-blue background.
  eng::Camera* FightView() {
    eng::App::SetScreenSize(203, 61);
    square->SetEnabled(false);
    eng::Camera* camera = blur->object().Get<eng::Camera>();
    camera->backgroundColor = eng::Color::FromBytes(96, 140, 196);
    return camera;
  }
  eng::SceneObject* Box(eng::Vector3 at, eng::Vector3 size, eng::Color colour) {
    eng::SceneObject* o = scene.Create("Box");
    o->transform().SetPosition(at);
    o->transform().SetLocalScale(size);
    o->Add<eng::MeshRenderer>()->material().color = colour;
    return o;
  }
  // Whether the frame shown is `want` (the plain picture of the scene) blended
  // into `accum` by the plain rule when `on` (taken whole when `restart`),
  // with the UI drawn over it.
  ::testing::AssertionResult ShowsBlurred(eng::FrameBuffer want, eng::FrameBuffer& accum, bool on,
                                          bool restart) {
    if (on) {
      if (restart) {
        accum.CopyFrom(want);
      } else {
        PlainBlend(want, accum, blur->_blurSize);
      }
      want.CopyFrom(accum);
    }
    eng::UiRenderer ui;
    ui.Draw(scene, want);
    return SamePixels(eng::Renderer::frameBuffer(), want);
  }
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

TEST_F(MotionBlurTest, EveryChannelFollowsThePlainRuleOverFramesOfNoise) {
  // Sizes whose rows end inside a block of the blend's wide paths; half the
  // picture settling on odd frames; blur sizes giving small, middling and
  // large steps, with even and odd weights (26, 51, 115 of 128).
  square->SetEnabled(false);
  blur->SetEnabled(false);
  auto* noise = blur->object().Add<PaintNoise>();
  auto* last = blur->object().Add<MotionBlurEffect>();
  struct Case {
    int width, height;
    float blurSize;
  };
  for (const Case c : {Case{37, 23, 0.8f}, Case{64, 9, 0.6f}, Case{101, 7, 0.1f}}) {
    SCOPED_TRACE(c.width);
    eng::App::SetScreenSize(c.width, c.height);
    last->SetEnabled(false);
    last->_blurSize = c.blurSize;
    last->SetEnabled(true);
    eng::FrameBuffer accum;
    for (int frame = 0; frame < 6; ++frame) {
      host.RunFrames(1);
      if (frame == 0) {
        accum.CopyFrom(noise->drawn);
      } else {
        PlainBlend(noise->drawn, accum, c.blurSize);
      }
      ASSERT_TRUE(SamePixels(eng::Renderer::frameBuffer(), accum)) << "frame " << frame;
    }
  }
}

TEST_F(MotionBlurTest, TheFrameIsTheDrawnSceneBlurredOverFramesUnderTheUi) {
  // The frame drawn each frame with moving meshes and a UI image over it:
  // exactly the scene drawn afresh, then the effects by their plain rules,
  // then the UI, however the effects before the blur are set up.
  square->SetEnabled(false);
  eng::SceneObject* cam = &blur->object();
  cam->Get<eng::Camera>()->backgroundColor = eng::Color::FromBytes(90, 140, 200);
  const auto box = [&](eng::Vector3 at, eng::Color colour) {
    eng::SceneObject* o = scene.Create("Box");
    o->transform().SetPosition(at);
    o->Add<eng::MeshRenderer>()->material().color = colour;
    return o;
  };
  eng::SceneObject* red = box({-0.5f, 0, 4}, eng::Color::Red());
  eng::SceneObject* green = box({1, 0.5f, 6}, eng::Color{0, 1, 0, 0.6f});
  eng::SceneObject* panel = Place("Panel", 20, 8, 12, 6);
  panel->Add<eng::UiImage>()->SetColor(eng::Color{1, 1, 1, 0.5f});
  const std::function<void(int)> moves = [&](int frame) {
    red->transform().SetPosition({-1.5f + 0.4f * frame, 0.1f * frame, 4});
    green->transform().SetPosition({1 - 0.3f * frame, 0.5f, 6});
    green->SetOwnActive(frame % 3 != 2);
  };
  struct Setup {
    const char* name;
    int copies;          // plain copying effects before the blur
    int offFrom, offTo;  // frames [from, to) with the blur switched off
  };
  for (const Setup setup :
       {Setup{"blur", 0, 0, 0}, Setup{"a copy, blur", 1, 0, 0}, Setup{"two copies, blur", 2, 0, 0},
        Setup{"blur off a while", 0, 3, 5}}) {
    SCOPED_TRACE(setup.name);
    std::vector<CopyAcross*> copies;
    for (int i = 0; i < setup.copies; ++i) copies.push_back(cam->Add<CopyAcross>());
    if (setup.copies > 0) {
      // Before the blur in component order: the blur is added again after them.
      eng::Destroy(blur);
      host.RunFrames(1);
      blur = cam->Add<MotionBlurEffect>();
    }
    blur->SetEnabled(false);
    blur->SetEnabled(true);
    eng::FrameBuffer accum;
    bool accumulating = false;
    for (int frame = 0; frame < 10; ++frame) {
      moves(frame);
      const bool on = frame < setup.offFrom || frame >= setup.offTo;
      blur->SetEnabled(on);
      host.RunFrames(1);
      eng::FrameBuffer want(eng::App::ScreenWidth(), eng::App::ScreenHeight());
      eng::SceneRenderer afresh;
      afresh.Draw(scene, *cam->Get<eng::Camera>(), want);
      ASSERT_TRUE(ShowsBlurred(std::move(want), accum, on, !accumulating)) << "frame " << frame;
      accumulating = on;
    }
    for (CopyAcross* copy : copies) eng::Destroy(copy);
    host.RunFrames(1);
  }
}

TEST_F(MotionBlurTest, PlainSkyAndGroundBlurExactlyAsThePlainRule) {
  // A fight-like view on an odd-sized screen: a ground reaching behind the
  // camera, meshes coming and going over a sky and the ground, the camera
  // turning, the sky changing colour, the ground's colour changing for a few
  // frames and back, the ground tilting (lit differently), a panel moving over
  // it all, a screenshot taken now and then, the blur switched off a frame
  // and the screen resized: every frame is the scene's plain per-pixel picture
  // blurred by the plain rule, under the UI, and the accumulated picture is
  // the plain one.
  eng::Camera* camera = FightView();
  eng::SceneObject* cam = &blur->object();
  eng::SceneObject* ground = Box({0, -3, 20}, {400, 0.5f, 400}, eng::Color::FromBytes(70, 112, 64));
  eng::SceneObject* tower = Box({2, 0, 12}, {1.5f, 6, 1.5f}, eng::Color::FromBytes(80, 70, 60));
  eng::SceneObject* plane = Box({-1, 1, 5}, {1, 0.3f, 1}, eng::Color::Red());
  eng::SceneObject* glass = Box({0, 2, 7}, {2, 1, 1}, eng::Color{0, 0, 1, 0.5f});
  eng::SceneObject* panel = Place("Panel", 40, 20, 30, 10);
  panel->Add<eng::UiImage>()->SetColor(eng::Color{1, 1, 1, 0.5f});
  eng::SceneObject* low = Box({-3, -2.2f, 9}, {1.5f, 0.4f, 1}, eng::Color::FromBytes(200, 200, 40));
  eng::MeshRenderer* plate = ground->Get<eng::MeshRenderer>();
  eng::FrameBuffer accum;
  for (int frame = 0; frame < 34; ++frame) {
    plane->transform().SetPosition({-2 + 0.3f * frame, 1 - 0.1f * frame, 5});
    low->transform().SetPosition({-3 + 0.4f * (frame % 16), -2.2f, 9});
    tower->SetOwnActive(frame % 7 < 4);
    glass->SetOwnActive(frame % 5 == 1);
    ground->SetOwnActive(frame < 15 || frame > 17);
    plate->material().color = frame >= 3 && frame < 6 ? eng::Color::FromBytes(90, 100, 50)
                                                      : eng::Color::FromBytes(70, 112, 64);
    ground->transform().SetRotation(
        eng::Quaternion::Euler(frame >= 24 && frame < 27 ? 2.0f : 0, 0, 0));
    cam->transform().SetRotation(eng::Quaternion::Euler(frame < 10 ? 0 : 2.0f * (frame - 10), 0,
                                                        frame < 12 ? 0 : 3.0f * (frame - 12)));
    if (frame == 8) camera->backgroundColor = eng::Color::FromBytes(30, 30, 60);
    if (frame == 29) eng::App::SetScreenSize(190, 70);
    const bool on = frame != 21;
    blur->SetEnabled(on);
    panel->transform().SetPosition({40 + 5.0f * frame, 20, 0});
    host.RunFrames(1);
    eng::FrameBuffer want = eng::test::PlainScene::Draw(scene, *camera, eng::App::ScreenWidth(),
                                                        eng::App::ScreenHeight());
    if (!on) {
      eng::UiRenderer ui;
      ui.Draw(scene, want);
      ASSERT_TRUE(SamePixels(eng::Renderer::frameBuffer(), want)) << "frame " << frame;
      continue;
    }
    if (frame == 0 || frame == 22 || frame == 29) {
      accum.CopyFrom(want);
    } else {
      PlainBlend(want, accum, blur->_blurSize);
    }
    ASSERT_TRUE(SamePixels(*blur->accumTexture(), accum)) << "frame " << frame;
    want.CopyFrom(accum);
    eng::UiRenderer ui;
    ui.Draw(scene, want);
    ASSERT_TRUE(SamePixels(eng::Renderer::frameBuffer(), want)) << "frame " << frame;
    if (frame % 6 == 3) {
      const eng::Image shot = eng::ScreenCapture::ReadScreen();
      ASSERT_EQ(shot.width, want.width());
      ASSERT_EQ(shot.height, want.height());
      for (int y = 0; y < want.height(); ++y) {
        for (int x = 0; x < want.width(); ++x) {
          const eng::Rgba8 w = want.Row(y)[x];
          ASSERT_EQ((eng::Rgba8{shot.At(x, y, 0), shot.At(x, y, 1), shot.At(x, y, 2), w.a}), w)
              << x << ", " << y;
        }
      }
    }
  }
}

TEST_F(MotionBlurTest, KeptOutputShowsNothingOfLastFramesUiOrPaint) {
  // The blur writes into last frame's output only where it differs: panels
  // that move, come and go (at the screen's edges too, on a size whose rows
  // and bands end inside a block), paint put on the frame between frames, a
  // new screen size and the blur switched off and on must leave no trace.
  eng::Camera* camera = FightView();
  Box({0, -3, 20}, {400, 0.5f, 400}, eng::Color::FromBytes(70, 112, 64));
  eng::SceneObject* plane = Box({-1, 1, 5}, {1, 0.3f, 1}, eng::Color::Red());
  eng::SceneObject* moving = Place("Moving", 40, 20, 30, 10);
  moving->Add<eng::UiImage>()->SetColor(eng::Color{1, 1, 1, 0.5f});
  eng::SceneObject* corner = Place("Corner", 3, 58, 9, 7);  // reaches the top left corner
  corner->Add<eng::UiImage>()->SetColor(eng::Color{1, 1, 0, 1});
  eng::SceneObject* edge = Place("Edge", 198, 2, 13, 5);  // past the bottom right corner
  edge->Add<eng::UiImage>()->SetColor(eng::Color{0, 0, 0, 0.7f});
  // One pixel stepping over rows and columns, onto the first of a block too.
  eng::SceneObject* tick = Place("Tick", 0, 0, 1, 1);
  tick->Add<eng::UiImage>()->SetColor(eng::Color{1, 0, 1, 1});
  eng::FrameBuffer accum;
  bool accumulating = false;
  for (int frame = 0; frame < 30; ++frame) {
    SCOPED_TRACE(frame);
    plane->transform().SetPosition({-2 + 0.2f * (frame % 12), 1 - 0.05f * frame, 5});
    moving->transform().SetPosition({40 + 7.0f * frame, 20 + float(frame % 3), 0});
    corner->SetOwnActive(frame % 4 < 2);
    edge->SetOwnActive(frame % 5 != 3);
    tick->transform().SetPosition({13.5f + frame, 59.5f - 3.0f * (frame % 20), 0});
    if (frame == 12) eng::App::SetScreenSize(190, 70);
    const bool on = frame < 20 || frame > 21;
    blur->SetEnabled(on);
    host.RunFrames(1);
    eng::FrameBuffer want = eng::test::PlainScene::Draw(scene, *camera, eng::App::ScreenWidth(),
                                                        eng::App::ScreenHeight());
    ASSERT_TRUE(ShowsBlurred(std::move(want), accum, on, !accumulating || frame == 12))
        << "frame " << frame;
    accumulating = on;
    if (frame % 4 == 1) {
      // Someone else's drawing over the shown frame, gone in the next.
      eng::Painter painter(eng::Renderer::frameBuffer());
      painter.FillRect({float(frame * 5 % 150), 10, float(frame * 5 % 150) + 40, 50},
                       eng::Color{0, 1, 1, 0.6f});
    }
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
