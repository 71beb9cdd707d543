// The 3-D scene through the active camera: mesh colours land on the pixels
// they cover, nearer surfaces hide farther ones, what is inactive, disabled or
// behind the camera is not drawn, and particle systems keep their play state.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "engine/assets/templates.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/host/headless_host.h"
#include "engine/platform/app.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_components.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_renderer.h"
#include "tests/engine/render/plain_scene.h"
#include "tests/support/process_state.h"

namespace eng {
namespace {

constexpr int kW = 160, kH = 90;

class SceneRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::test::ResetProcessState();
    App::SetScreenSize(kW, kH);
    // Every frame drawn, as a window would: some tests hold the frame across frames.
    Renderer::Install(host.loop(), DrawMode::EveryFrame);
    camera = scene.Create("Camera")->Add<Camera>();
    camera->backgroundColor = Color::Black();
  }
  void TearDown() override { eng::test::ResetProcessState(); }

  MeshRenderer* Box(Vector3 at, Color colour, Vector3 size = {1, 1, 1}) {
    SceneObject* o = scene.Create("Box");
    o->transform().SetPosition(at);
    o->transform().SetLocalScale(size);
    MeshRenderer* r = o->Add<MeshRenderer>();
    r->material().color = colour;
    return r;
  }
  // A playing particle system at `at` with points of one colour and size.
  ParticleSystem* Points(Vector3 at, Color colour, float size) {
    SceneObject* o = scene.Create("Smoke");
    o->transform().SetPosition(at);
    ParticleSystem* points = o->Add<ParticleSystem>();
    points->SetSpawnColor(colour);
    points->SetSpawnSize(size);
    points->Play();
    return points;
  }
  // The fight's ground in small: a 600 x 600 plate of two triangles, 3 below
  // the origin, wide enough to reach behind the camera.
  SceneObject* GroundPlate() {
    auto plate = std::make_shared<Mesh>();
    plate->vertices = {{-300, 0, -300}, {300, 0, -300}, {300, 0, 300}, {-300, 0, 300}};
    plate->triangles = {0, 2, 1, 0, 3, 2};
    SceneObject* ground = scene.Create("Ground");
    ground->transform().SetPosition({0, -3, 0});
    MeshRenderer* renderer = ground->Add<MeshRenderer>();
    renderer->SetMesh(plate);
    renderer->material().color = Color::FromBytes(70, 112, 64);
    return ground;
  }
  Rgba8 Centre() { return Renderer::frameBuffer().Pixel(kW / 2, kH / 2); }
  // Whether what a drawn picture tells of its rows holds: outside each row's
  // columns, the background.
  static ::testing::AssertionResult NoteHolds(const FrameBuffer& frame, Rgba8 background) {
    const FrameBuffer::PlainOutside* plain = frame.plainOutside();
    if (!plain) return ::testing::AssertionFailure() << "nothing told of the picture";
    for (int row = 0; row < frame.height(); ++row) {
      const auto [lo, hi] = plain->columns[std::size_t(row)];
      for (int x = 0; x < frame.width(); ++x) {
        if ((x < lo || x >= hi) && !(frame.Row(row)[x] == background))
          return ::testing::AssertionFailure() << "row " << row << ", " << x << ": not background";
      }
    }
    return ::testing::AssertionSuccess();
  }
  // Lit faces are the colour times 0.35..1: tell colours apart by the strongest channel.
  static bool IsReddish(Rgba8 p) { return p.r > 60 && p.g < 10 && p.b < 10; }
  static bool IsGreenish(Rgba8 p) { return p.g > 60 && p.r < 10 && p.b < 10; }

  Scene scene;
  HeadlessHost host{scene, {.dt = 1.0 / 64, .paced = false}};
  Camera* camera = nullptr;
};

TEST_F(SceneRenderTest, FrameHasTheScreenSizeAndTheBackgroundColour) {
  camera->backgroundColor = Color::FromBytes(10, 20, 30);
  host.RunFrames(1);
  const FrameBuffer& f = Renderer::frameBuffer();
  ASSERT_EQ(f.width(), kW);
  ASSERT_EQ(f.height(), kH);
  EXPECT_EQ(f.Pixel(0, 0), (Rgba8{10, 20, 30, 255}));
  EXPECT_EQ(f.Pixel(kW - 1, kH - 1), (Rgba8{10, 20, 30, 255}));
  App::SetScreenSize(64, 32);
  host.RunFrames(1);
  EXPECT_EQ(f.width(), 64);
  EXPECT_EQ(f.height(), 32);
}

TEST_F(SceneRenderTest, WithoutACameraTheSceneIsBlack) {
  camera->object().SetOwnActive(false);
  Box({0, 0, 5}, Color::Red());
  host.RunFrames(1);
  EXPECT_EQ(Centre(), (Rgba8{0, 0, 0, 255}));
}

TEST_F(SceneRenderTest, BoxInFrontCoversTheCentreWhereItProjects) {
  Box({0, 0, 5}, Color::Red());
  host.RunFrames(1);
  EXPECT_TRUE(IsReddish(Centre()));
  // A corner of the screen stays background.
  EXPECT_EQ(Renderer::frameBuffer().Pixel(0, 0), (Rgba8{0, 0, 0, 255}));
  // The box's right face lies at x = 0.5, depth 4.5..5.5: nothing right of
  // its projection at the nearest depth.
  const Vector3 edge = camera->WorldToScreen({0.5f, 0, 4.5f});
  EXPECT_EQ(Renderer::frameBuffer().Pixel(int(edge.x) + 2, kH / 2), (Rgba8{0, 0, 0, 255}));
  EXPECT_TRUE(IsReddish(Renderer::frameBuffer().Pixel(int(edge.x) - 2, kH / 2)));
}

TEST_F(SceneRenderTest, NearerMeshHidesFartherOneWhateverTheDrawingOrder) {
  Box({0, 0, 6}, Color::Green());
  Box({0, 0, 4}, Color::Red());
  Box({0, 0, 8}, Color::Blue());
  host.RunFrames(1);
  EXPECT_TRUE(IsReddish(Centre()));
}

TEST_F(SceneRenderTest, EachDrawStartsFromAnEmptyDepthWhateverTheLastOneDrew) {
  // One renderer draws frames whose meshes move, shrink and vanish, and
  // gives its depth buffer back between two of them; each picture is what a
  // renderer drawing its first frame gives.
  MeshRenderer* near = Box({-0.5f, 0, 4}, Color::Red(), {2, 2, 1});
  MeshRenderer* far = Box({0.5f, 0.2f, 9}, Color::Green(), {6, 3, 1});
  SceneRenderer reused;
  FrameBuffer got(kW, kH), want(kW, kH);
  const std::function<void()> steps[] = {
      [] {},
      [&] {
        near->transform().SetPosition({1.5f, -0.5f, 5});
      },
      [&] { near->object().SetOwnActive(false); },
      [&] {
        far->transform().SetLocalScale({1, 1, 1});
      },
      [&] {
        far->transform().SetPosition({-2, 1, 20});
      },
      [&] { near->object().SetOwnActive(true); },
      // A depth buffer given back and made anew starts empty too.
      [&] { reused.ReleaseBuffers(); },
      [&] {
        near->transform().SetPosition({-0.5f, 0.5f, 6});
      },
      [&] { far->SetEnabled(false); },
  };
  int step = 0;
  for (const auto& change : steps) {
    change();
    reused.Draw(scene, *camera, got);
    SceneRenderer afresh;
    afresh.Draw(scene, *camera, want);
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) ASSERT_EQ(got.Pixel(x, y), want.Pixel(x, y)) << step;
    }
    ++step;
  }
}

TEST_F(SceneRenderTest, ADrawIntoItsOwnLastPictureClearsOnlyWhatThatOneWrote) {
  // A renderer drawing each frame into the picture it drew the frame before
  // (the caller vouching it is untouched) clears only what that draw wrote:
  // the picture must be exactly a draw into a buffer of noise, while solid
  // and see-through meshes and points move, vanish and the background changes,
  // over a ground reaching behind the camera whose horizon moves (rows the
  // first write of a draw covers whole, or in part).
  MeshRenderer* ground = Box({0, -2, 20}, Color::FromBytes(70, 112, 64), {400, 0.5f, 400});
  MeshRenderer* solid = Box({-0.5f, 0, 4}, Color::Red(), {2, 2, 1});
  MeshRenderer* glass = Box({0.5f, 0.2f, 6}, Color{0, 0, 1, 0.5f}, {3, 2, 1});
  ParticleSystem* points = Points({-2.5f, 1.5f, 5}, Color{1, 1, 0, 0.5f}, 0.5f);
  SceneRenderer kept;
  FrameBuffer got(kW, kH), want(kW, kH);
  const std::function<void()> steps[] = {
      [] {},
      [&] {
        solid->transform().SetPosition({1.5f, -0.5f, 5});
      },
      [&] {
        points->object().transform().SetPosition({2, -1.5f, 4});
      },
      [&] {
        glass->transform().SetPosition({-2, 1, 6});
      },
      [&] { solid->object().SetOwnActive(false); },
      [&] { camera->backgroundColor = Color::FromBytes(10, 20, 30); },
      [&] { points->Stop(); },
      [&] { solid->object().SetOwnActive(true); },
      [&] {
        camera->transform().SetPosition({0.5f, 0.5f, 0});
      },
      [&] { glass->SetEnabled(false); },
      [&] {
        ground->transform().SetPosition({0, -1, 20});
      },
      [&] { camera->transform().SetRotation(Quaternion::Euler(8, 10, 15)); },
      // Not vouched for: a picture of noise, drawn whole.
      [&] {
        ground->transform().SetPosition({0, -3, 20});
      },
      [&] { ground->SetEnabled(false); },
      [&] { ground->SetEnabled(true); },
      [&] { camera->transform().SetRotation(Quaternion::Euler(-5, 0, -20)); },
  };
  constexpr int kNotVouched = 12;
  std::uint32_t noise = 12345;
  const auto fillNoise = [&](FrameBuffer& frame) {
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        noise = noise * 1664525u + 1013904223u;
        frame.SetPixel(x, y,
                       {std::uint8_t(noise >> 24), std::uint8_t(noise >> 16),
                        std::uint8_t(noise >> 8), std::uint8_t(noise)});
      }
    }
  };
  int step = 0;
  for (const auto& change : steps) {
    change();
    if (step == kNotVouched) fillNoise(got);
    kept.Draw(scene, *camera, got, step > 0 && step != kNotVouched);
    fillNoise(want);
    SceneRenderer afresh;
    afresh.Draw(scene, *camera, want);
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) ASSERT_EQ(got.Pixel(x, y), want.Pixel(x, y)) << step;
    }
    ++step;
  }
}

TEST_F(SceneRenderTest, EveryDrawIsThePlainPictureWhileTheViewChanges) {
  // The fight's picture in small: a ground plate of two triangles reaching
  // behind the camera (clipped at the near plane, its rows covered by several
  // triangles), solid boxes over it and over the sky, a see-through box and
  // points, while the camera flies and turns, things come and go and the
  // background changes. A renderer drawing into its own last picture, and one
  // drawing into a buffer of noise, both give the plain per-pixel picture.
  SceneObject* ground = GroundPlate();
  MeshRenderer* tower = Box({2, -1, 14}, Color::FromBytes(128, 118, 104), {2, 5, 2});
  MeshRenderer* plane = Box({-1, 0.5f, 6}, Color::Red(), {1.5f, 0.3f, 1});
  MeshRenderer* cloud = Box({-4, 4, 30}, Color::FromBytes(236, 240, 246), {8, 2, 3});
  MeshRenderer* glass = Box({0.5f, 0, 8}, Color{0, 0, 1, 0.5f}, {2, 1, 1});
  ParticleSystem* points = Points({-1.5f, 0.3f, 7}, Color{1, 0.6f, 0.2f, 0.7f}, 0.4f);
  camera->backgroundColor = Color::FromBytes(96, 140, 196);
  SceneRenderer kept, noisy;
  FrameBuffer got(kW, kH), other(kW, kH);
  std::uint32_t noise = 99;
  for (int frame = 0; frame < 30; ++frame) {
    SCOPED_TRACE(frame);
    camera->transform().SetPosition({0.2f * frame, 0.05f * frame, 0.3f * frame});
    camera->transform().SetRotation(
        Quaternion::Euler(frame < 10 ? 2.0f : 2.0f - 0.8f * (frame - 10), 1.5f * frame,
                          frame < 20 ? 0.0f : 4.0f * (frame - 20)));
    plane->transform().SetPosition({-2 + 0.35f * frame, 0.5f - 0.05f * frame, 6 + 0.3f * frame});
    tower->object().SetOwnActive(frame % 7 < 5);
    glass->object().SetOwnActive(frame % 4 != 1);
    cloud->SetEnabled(frame % 9 < 6);
    ground->SetOwnActive(frame < 12 || frame > 14);
    if (frame == 16) points->Stop();
    if (frame == 22) points->Play();
    if (frame == 18) camera->backgroundColor = Color::FromBytes(30, 30, 60);
    kept.Draw(scene, *camera, got, frame > 0);
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        noise = noise * 1664525u + 1013904223u;
        other.SetPixel(x, y, {std::uint8_t(noise >> 24), std::uint8_t(noise >> 16), 7, 9});
      }
    }
    noisy.Draw(scene, *camera, other);
    const Rgba8 background = Rgba8::From(
        Color{camera->backgroundColor.r, camera->backgroundColor.g, camera->backgroundColor.b, 1});
    ASSERT_TRUE(NoteHolds(got, background));
    ASSERT_TRUE(NoteHolds(other, background));
    const FrameBuffer want = test::PlainScene::Draw(scene, *camera, kW, kH);
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        ASSERT_EQ(got.Pixel(x, y), want.Pixel(x, y)) << x << ", " << y;
        ASSERT_EQ(other.Pixel(x, y), want.Pixel(x, y)) << x << ", " << y;
      }
    }
  }
}

TEST_F(SceneRenderTest, SwappedMeshesAndPlacedChildrenAreThePlainPicture) {
  // Which faces of a closed mesh are skipped depends on its winding: a
  // renderer whose mesh is swapped for an inside-out one, or for a new mesh
  // made where a freed one was, must not keep the old mesh's. A child placed
  // under a turned, scaled (here mirroring) parent draws where the parents
  // put it.
  // A new box mesh, inside out when asked. Made apart from its owner block,
  // so a freed mesh's place can be taken by the next one while a weak handle
  // to the old block is still held.
  auto fresh = [](bool insideOut) {
    auto m = std::make_unique<Mesh>(Mesh::Box({0, 0, 0}, {1, 1, 1}));
    for (std::size_t k = 0; insideOut && k + 2 < m->triangles.size(); k += 3)
      std::swap(m->triangles[k + 1], m->triangles[k + 2]);
    return std::shared_ptr<const Mesh>(std::move(m));
  };
  MeshRenderer* swapped = Box({-1, 0, 6}, Color::Red(), {1.5f, 1, 1});
  swapped->object().transform().SetRotation(Quaternion::Euler({20, 35, 0}));
  SceneObject* parent = scene.Create("Parent");
  parent->transform().SetPosition({1, 0.5f, 7});
  parent->transform().SetRotation(Quaternion::Euler({-15, 50, 10}));
  parent->transform().SetLocalScale({1.2f, -0.8f, 1.1f});
  SceneObject* child = scene.Create("Child", parent);
  child->transform().SetLocalPosition({0.3f, 0.2f, -0.4f});
  child->transform().SetLocalRotation(Quaternion::Euler({5, -30, 25}));
  child->transform().SetLocalScale({0.9f, 1.3f, 0.7f});
  MeshRenderer* placed = child->Add<MeshRenderer>();
  placed->material().color = Color::FromBytes(200, 180, 40);
  camera->backgroundColor = Color::FromBytes(96, 140, 196);
  SceneRenderer kept;
  FrameBuffer got(kW, kH);
  for (int frame = 0; frame < 8; ++frame) {
    SCOPED_TRACE(frame);
    // The old mesh freed first: the new one, of the other winding, is often
    // made where it was.
    swapped->SetMesh(nullptr);
    swapped->SetMesh(fresh(frame % 2 == 1));
    if (frame == 4) placed->SetMesh(fresh(true));
    parent->transform().SetRotation(Quaternion::Euler({-15.0f + 7 * frame, 50, 10}));
    kept.Draw(scene, *camera, got, frame > 0);
    const FrameBuffer want = test::PlainScene::Draw(scene, *camera, kW, kH);
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) ASSERT_EQ(got.Pixel(x, y), want.Pixel(x, y)) << x << ", " << y;
    }
  }
}

TEST_F(SceneRenderTest, AKeptGroundIsRedrawnExactlyWhateverCameBeforeOrAfterItInItsRows) {
  // A renderer drawing into its own last picture over a ground: the pictures
  // must stay the plain ones, and what they tell of their rows must hold,
  // while a see-through box and a solid one drawn before the ground come
  // first in some of its rows (the see-through one clearing what the last
  // draw left there), boxes and points drawn after it cover parts of its
  // rows, its colour changes (its material, its light as it tilts) and comes
  // back, the camera turns, and some frames are not kept.
  camera->backgroundColor = Color::FromBytes(96, 140, 196);
  MeshRenderer* glass = Box({-1.5f, -1.5f, 7}, Color{0, 0, 1, 0.5f}, {2, 1, 1});
  MeshRenderer* rock = Box({2, -2, 10}, Color::FromBytes(120, 110, 100), {2, 1.5f, 2});
  SceneObject* ground = GroundPlate();
  MeshRenderer* plate = ground->Get<MeshRenderer>();
  MeshRenderer* plane = Box({0, -1, 6}, Color::Red(), {1.5f, 0.3f, 1});
  ParticleSystem* points = Points({-0.5f, -1.2f, 5}, Color{1, 0.6f, 0.2f, 0.7f}, 0.4f);
  (void)points;
  SceneRenderer kept;
  constexpr int kWide = 320, kTall = 120;
  FrameBuffer got(kWide, kTall);
  std::uint32_t noise = 5;
  for (int frame = 0; frame < 28; ++frame) {
    SCOPED_TRACE(frame);
    camera->transform().SetRotation(
        Quaternion::Euler(4.0f + 0.5f * (frame % 5), 4.0f * std::sin(0.4f * frame), 0));
    plane->transform().SetPosition({-2 + 0.3f * frame, -1 - 0.03f * frame, 6});
    glass->transform().SetPosition({-1.5f + 0.2f * (frame % 9), -1.5f, 7});
    rock->object().SetOwnActive(frame % 6 < 4);
    glass->SetEnabled(frame % 4 != 3);
    plate->material().color =
        frame >= 10 && frame < 13 ? Color::FromBytes(90, 100, 50) : Color::FromBytes(70, 112, 64);
    ground->transform().SetRotation(Quaternion::Euler(frame >= 18 && frame < 21 ? 2.0f : 0, 0, 0));
    const bool vouched = frame > 0 && frame % 8 != 5;
    if (!vouched) {
      for (int row = 0; row < kTall; ++row) {
        for (int x = 0; x < kWide; ++x) {
          noise = noise * 1664525u + 1013904223u;
          got.Row(row)[x] = {std::uint8_t(noise >> 24), std::uint8_t(noise >> 16), 7, 9};
        }
      }
    }
    kept.Draw(scene, *camera, got, vouched);
    const FrameBuffer want = test::PlainScene::Draw(scene, *camera, kWide, kTall);
    for (int y = 0; y < kTall; ++y) {
      for (int x = 0; x < kWide; ++x)
        ASSERT_EQ(got.Pixel(x, y), want.Pixel(x, y)) << x << ", " << y;
    }
    ASSERT_TRUE(NoteHolds(got, Rgba8::From(Color::FromBytes(96, 140, 196))));
  }
}

TEST_F(SceneRenderTest, WideRowsOverAndUnderOtherSolidsAreThePlainPicture) {
  // Rows hundreds of columns wide, where most columns are proved inside a
  // triangle and spared the per-pixel test: a ground drawn after solids that
  // cover much of the screen (its rows cross what they wrote), and a box sunk
  // into the ground drawn after it (its pixels depend on the ground's depth),
  // while the camera rolls all the way round, so the ground's edges and its
  // clipping at the near plane lie every way across the rows.
  constexpr int kWide = 480, kTall = 270;
  Box({-3, 1.5f, 12}, Color::FromBytes(200, 40, 40), {14, 0.6f, 2});
  Box({4, -1, 9}, Color::FromBytes(40, 40, 200), {3, 3, 3});
  GroundPlate();
  MeshRenderer* sunk = Box({1, -3, 16}, Color::FromBytes(236, 240, 246), {10, 2, 4});
  camera->backgroundColor = Color::FromBytes(96, 140, 196);
  SceneRenderer kept;
  FrameBuffer got(kWide, kTall);
  for (int frame = 0; frame < 24; ++frame) {
    SCOPED_TRACE(frame);
    camera->transform().SetPosition({0.1f * frame, 0.02f * frame, -2.0f + 0.2f * frame});
    camera->transform().SetRotation(
        Quaternion::Euler(frame % 2 ? 12.0f : -4.0f, 3.0f * frame, 15.0f * frame));
    sunk->transform().SetRotation(Quaternion::Euler(0, 7.0f * frame, 4.0f));
    kept.Draw(scene, *camera, got, frame > 0);
    ASSERT_TRUE(NoteHolds(got, Rgba8::From(Color::FromBytes(96, 140, 196))));
    const FrameBuffer want = test::PlainScene::Draw(scene, *camera, kWide, kTall);
    for (int y = 0; y < kTall; ++y) {
      for (int x = 0; x < kWide; ++x)
        ASSERT_EQ(got.Pixel(x, y), want.Pixel(x, y)) << x << ", " << y;
    }
  }
}

TEST_F(SceneRenderTest, InactiveDisabledAndBehindMeshesAreNotDrawn) {
  MeshRenderer* hidden = Box({0, 0, 4}, Color::Red());
  hidden->object().SetOwnActive(false);
  MeshRenderer* off = Box({0, 0, 5}, Color::Red());
  off->SetEnabled(false);
  Box({0, 0, -5}, Color::Red());  // behind the camera
  Box({0, 0, 7}, Color::Green());
  host.RunFrames(1);
  EXPECT_TRUE(IsGreenish(Centre()));
}

TEST_F(SceneRenderTest, MeshCrossingTheNearPlaneIsClippedNotMirrored) {
  // A long box from behind the camera to 10 in front: only its front part shows.
  Box({0, -1, 2.5f}, Color::Red(), {1, 1, 15});
  host.RunFrames(1);
  const FrameBuffer& f = Renderer::frameBuffer();
  int red = 0;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) red += IsReddish(f.Pixel(x, y));
  }
  EXPECT_GT(red, 0);
  // It lies below the eye: the top half of the screen stays background.
  for (int y = kH / 2 + 1; y < kH; ++y) EXPECT_FALSE(IsReddish(f.Pixel(kW / 2, y))) << y;
}

TEST_F(SceneRenderTest, RegisteredShapesAreDrawnByName) {
  // Shapes the game registers are found by name; a bigger one covers more.
  Mesh::Register("TestSlab", std::make_shared<const Mesh>(Mesh::Box({0, 0, 0}, {3, 2, 0.2f})));
  Mesh::Register("TestRod", std::make_shared<const Mesh>(Mesh::Box({0, 0, 0}, {0.1f, 0.1f, 0.6f})));
  EXPECT_EQ(Mesh::Named("Nothing"), nullptr);
  ASSERT_NE(Mesh::Named("Box"), nullptr);
  EXPECT_EQ(Mesh::Named("Box")->triangleCount(), 12u);
  auto covered = [&](const char* mesh) {
    Scene local;
    HeadlessHost h(local, {.dt = 1.0 / 64, .paced = false});
    Renderer::Install(h.loop());
    local.Create("Camera")->Add<Camera>()->backgroundColor = Color::Black();
    SceneObject* o = local.Create(mesh);
    o->transform().SetPosition({0, 0, 6});
    o->transform().SetEuler({20, 30, 0});
    auto* r = o->Add<MeshRenderer>();
    r->SetMesh(Mesh::Named(mesh));
    r->material().color = Color::White();
    h.RunFrames(1);
    int n = 0;
    const FrameBuffer& f = Renderer::frameBuffer();
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) n += f.Pixel(x, y).r > 0;
    }
    return n;
  };
  const int slab = covered("TestSlab"), box = covered("Box"), rod = covered("TestRod");
  EXPECT_GT(slab, box);
  EXPECT_GT(box, rod);
  EXPECT_GT(rod, 0);
}

TEST_F(SceneRenderTest, TemplatesDescribeMeshRenderersWithMaterials) {
  RegisterRenderComponents();
  const std::string folder = ::testing::TempDir() + "render_materials";
  std::filesystem::create_directories(folder + "/color");
  {
    std::ofstream(folder + "/color/Mat_3.json")
        << R"({"color": [0, 1, 0, 1], "floats": {"_BlurSize": 0.8}})";
  }
  Material::SetFolder(folder);
  const Json d = Json::parse(R"({"name": "Player", "children": [
      {"name": "planemodel", "position": [0, 0, 5],
       "components": [{"type": "MeshRenderer", "mesh": "Box", "material": "color/Mat_3"}]},
      {"name": "custom", "components": [{"type": "MeshRenderer",
       "mesh": {"vertices": [[0,0,0],[1,0,0],[0,1,0]], "triangles": [0, 1, 2]},
       "color": "#FF000080"}]}]})");
  auto tree = Templates::Build(d, "test");
  ASSERT_TRUE(tree);
  SceneObject* o = scene.Adopt(std::move(tree), nullptr);
  MeshRenderer* plane = o->Find("planemodel")->Get<MeshRenderer>();
  EXPECT_EQ(plane->mesh(), Mesh::Named("Box"));
  EXPECT_EQ(plane->material().color, Color::Green());
  EXPECT_FLOAT_EQ(plane->material().GetFloat("_BlurSize"), 0.8f);
  MeshRenderer* custom = o->Find("custom")->Get<MeshRenderer>();
  EXPECT_EQ(custom->mesh()->triangleCount(), 1u);
  EXPECT_EQ(custom->material().color, Color::FromBytes(255, 0, 0, 128));
  host.RunFrames(1);
  EXPECT_TRUE(IsGreenish(Centre()));

  // A copy gets its own material: repainting it leaves the original alone.
  SceneObject* copy = scene.Copy(*o);
  copy->Find("planemodel")->Get<MeshRenderer>()->material().color = Color::Red();
  EXPECT_EQ(plane->material().color, Color::Green());

  // A bad value is logged with the template, object and field; the renderer
  // keeps its default box and white material.
  struct BadCase {
    const char* entry;
    const char* logged;
  };
  for (const BadCase c : {
           BadCase{R"({"type": "MeshRenderer", "mesh": "Teapot"})",
                   "MeshRenderer.mesh: unknown mesh \"Teapot\""},
           BadCase{R"({"type": "MeshRenderer", "material": "color/Mat_9"})",
                   "MeshRenderer.material: material \"color/Mat_9\" not found"},
           BadCase{R"({"type": "MeshRenderer",
                       "mesh": {"vertices": [[0,0,0]], "triangles": [0, 1, 2]}})",
                   "MeshRenderer.mesh: mesh triangles name missing vertices"},
           BadCase{R"({"type": "MeshRenderer", "mesh": {"vertices": [[0,0]], "triangles": []}})",
                   "MeshRenderer.mesh: expected [x, y, z], saw [0,0]"},
       }) {
    Json entry = Json::parse(R"({"name": "x"})");
    entry["components"] = Json::array({Json::parse(c.entry)});
    Log::Clear();
    auto bad = Templates::Build(entry, "bad");
    ASSERT_TRUE(bad) << c.entry;
    const MeshRenderer* renderer = bad->Get<MeshRenderer>();
    EXPECT_EQ(renderer->mesh(), Mesh::Named("Box")) << c.entry;
    EXPECT_EQ(renderer->material().color, Color::White()) << c.entry;
    EXPECT_TRUE(Log::Contains(LogLevel::Error, std::string("template bad (object \"x\"): ") +
                                                   c.logged + "; the default is kept"))
        << c.entry;
  }
  EXPECT_FALSE(Material::Load("color/Mat_9"));
  EXPECT_FALSE(Material::Load("../secret"));
  Material::SetFolder("");
}

TEST_F(SceneRenderTest, ParticleSystemsKeepTheirPlayState) {
  SceneObject* o = scene.Create("Smoke");
  o->transform().SetPosition({0, 0, 5});
  ParticleSystem* p = o->Add<ParticleSystem>();
  p->SetSpawnColor(Color::Yellow());
  p->SetDuration(0.5f);
  EXPECT_TRUE(p->playing());  // plays on awake
  host.RunFrames(1);
  EXPECT_EQ(Centre(), (Rgba8{255, 255, 0, 255}));  // drawn as a point
  p->Stop();
  EXPECT_FALSE(p->playing());
  host.RunFrames(1);
  EXPECT_EQ(Centre(), (Rgba8{0, 0, 0, 255}));
  const float stoppedAt = p->time();
  host.RunFrames(3);
  EXPECT_EQ(p->time(), stoppedAt);  // a stopped run stands still
  p->Play();
  host.RunFrames(10);
  EXPECT_NEAR(p->time(), 10.0 / 64, 1e-5);  // and runs again once played
  host.RunFrames(54);                       // a looping run goes on past its duration
  EXPECT_TRUE(p->playing());
  p->SetLoop(false);  // the trail dies out at the end of the run
  host.RunFrames(32);
  EXPECT_FALSE(p->playing());
  p->Play();
  EXPECT_FLOAT_EQ(p->time(), 0);
  o->SetOwnActive(false);
  EXPECT_FALSE(p->playing());

  RegisterRenderComponents();
  auto tree = Templates::Build(Json::parse(R"({"name": "Jet_R", "components": [
      {"type": "ParticleSystem", "playAtStart": false, "loop": false, "duration": 2,
       "spawnColor": [1, 0.5, 0, 1], "spawnSize": 0.3}]})"),
                               "test");
  ASSERT_TRUE(tree);
  ParticleSystem* jet = scene.Adopt(std::move(tree), nullptr)->Get<ParticleSystem>();
  EXPECT_FALSE(jet->playing());
  EXPECT_FALSE(jet->settings().loop);
  EXPECT_FLOAT_EQ(jet->settings().duration, 2);
  EXPECT_FLOAT_EQ(jet->settings().spawnSize, 0.3f);
}

// Runs are read off the engine clock, so they last their seconds at the frame
// times players have (steady 1/30 to 1/144 s, or 8 to 25 ms drawn at random):
// a run that does not loop is over on the first frame its duration has
// passed, a looping one wraps, and a looping one told to stop looping dies
// out at the end of the run it is in.
TEST_F(SceneRenderTest, ParticleRunsLastTheirSecondsAtEveryFrameRate) {
  std::mt19937 random{20261231};
  std::uniform_real_distribution<double> jitter{0.008, 0.025};
  for (const double dt : {1.0 / 30, 1.0 / 60, 1.0 / 64, 1.0 / 120, 1.0 / 144, 0.0}) {
    SCOPED_TRACE(dt);
    host.RunFrames(1);
    SceneObject* o = scene.Create("Effects");
    ParticleSystem* once = o->Add<ParticleSystem>();
    once->SetLoop(false);
    once->SetDuration(0.5f);
    ParticleSystem* trail = o->Add<ParticleSystem>();
    trail->SetDuration(0.3f);
    const double start = Time::Now();
    ASSERT_TRUE(once->playing() && trail->playing());
    bool toldToStop = false;
    double onceOver = -1, trailOver = -1;
    while (Time::Now() - start < 1.5) {
      host.SetFrameTime(dt > 0 ? dt : jitter(random));
      host.RunFrames(1);
      const double elapsed = Time::Now() - start;
      if (onceOver < 0 && !once->playing()) onceOver = elapsed;
      if (trailOver < 0 && !trail->playing()) trailOver = elapsed;
      if (trailOver < 0) {
        // 0.3 s runs: the one that holds 0.7 s is the last.
        // (Right on a wrap either end of the run will do.)
        const double off = std::fmod(std::abs(trail->time() - elapsed) + 1e-4, 0.3);
        EXPECT_LT(off, 2e-4) << elapsed;
      }
      if (!toldToStop && elapsed >= 0.7) {
        trail->SetLoop(false);
        toldToStop = true;
      }
    }
    const double frame = dt > 0 ? dt : 0.025;
    EXPECT_GE(onceOver, 0.5 - 1e-9);
    EXPECT_LT(onceOver, 0.5 + frame);
    EXPECT_GE(trailOver, 0.9 - 1e-9);
    EXPECT_LT(trailOver, 0.9 + frame);
    EXPECT_FLOAT_EQ(once->time(), 0.5f);  // an ended run stands at its end
    once->Play();                         // and plays again from the start
    EXPECT_TRUE(once->playing());
    EXPECT_FLOAT_EQ(once->time(), 0);
    Destroy(o);
  }
}

}  // namespace
}  // namespace eng
