// Camera projection: viewport and screen points, the behind-the-camera flag,
// the camera that draws, and template-described cameras.
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/assets/templates.h"
#include "engine/core/scene.h"
#include "engine/math/scalar.h"
#include "engine/platform/app.h"
#include "engine/render/render_components.h"
#include "tests/support/expect_near.h"

namespace eng {
namespace {

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App::ResetForTest();
    App::SetScreenSize(1280, 720);
  }
  void TearDown() override { App::ResetForTest(); }
  Camera* MakeCamera(Vector3 position, Vector3 euler = {}) {
    SceneObject* o = scene.Create("Camera");
    o->transform().SetPosition(position);
    o->transform().SetEuler(euler);
    return o->Add<Camera>();
  }
  Scene scene;
};

using eng::test::ExpectNear;

TEST_F(CameraTest, ViewportPointsAcrossTheView) {
  Camera* cam = MakeCamera({10, 5, -20});
  cam->fieldOfView = 90;  // half-height at depth d is d
  const float aspect = 1280.0f / 720.0f;
  struct Case {
    Vector3 world;
    Vector3 viewport;
  };
  const Case cases[] = {
      {{10, 5, -10}, {0.5f, 0.5f, 10}},             // on the axis
      {{10, 5, 80}, {0.5f, 0.5f, 100}},             // far on the axis
      {{10, 15, -10}, {0.5f, 1.0f, 10}},            // top edge
      {{10, -5, -10}, {0.5f, 0.0f, 10}},            // bottom edge
      {{10 + 10 * aspect, 5, -10}, {1, 0.5f, 10}},  // right edge
      {{10 - 10 * aspect, 5, -10}, {0, 0.5f, 10}},  // left edge
      {{10, 5 + 5, -10}, {0.5f, 0.75f, 10}},        // half way up
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.world.x << "," << c.world.y << "," << c.world.z);
    const Vector3 v = cam->WorldToViewport(c.world);
    ExpectNear(v, c.viewport, 1e-4f);
    EXPECT_FALSE(Camera::IsBehind(v));
    ExpectNear(cam->WorldToScreen(c.world), {c.viewport.x * 1280, c.viewport.y * 720, c.viewport.z},
               1e-4f);
  }
}

TEST_F(CameraTest, PointBehindTheCameraIsFlagged) {
  Camera* cam = MakeCamera({0, 0, 0});
  const Vector3 behind = cam->WorldToViewport({0, 0, -5});
  EXPECT_TRUE(Camera::IsBehind(behind));
  EXPECT_FLOAT_EQ(behind.z, -5);
  // Beside the camera (depth 0) is not in front either, and stays finite.
  const Vector3 beside = cam->WorldToScreen({3, 0, 0});
  EXPECT_TRUE(Camera::IsBehind(beside));
  EXPECT_TRUE(std::isfinite(beside.x) && std::isfinite(beside.y));
  EXPECT_FALSE(Camera::IsBehind(cam->WorldToViewport({0, 0, 0.01f})));
}

TEST_F(CameraTest, ProjectionFollowsTheCameraTurn) {
  // Turned 90 degrees about up: forward is +x, right is -z.
  Camera* cam = MakeCamera({0, 0, 0}, {0, 90, 0});
  ExpectNear(cam->WorldToViewport({7, 0, 0}), {0.5f, 0.5f, 7}, 1e-4f);
  EXPECT_TRUE(Camera::IsBehind(cam->WorldToViewport({-7, 0, 0})));
  EXPECT_GT(cam->WorldToViewport({7, 0, -1}).x, 0.5f);  // to the camera's right
  // Pitched down 30 degrees: a point straight ahead on the level lies above the centre.
  Camera* down = MakeCamera({0, 0, 0}, {30, 0, 0});
  EXPECT_GT(down->WorldToViewport({0, 0, 10}).y, 0.5f);
}

// The world-to-camera matrix is kept between projections from one placement:
// every projection gives the floats a fresh computation gives, when the
// camera moved, turned, moved with its parent, or came back to a placement.
TEST_F(CameraTest, KeptViewGivesTheFloatsOfAFreshComputation) {
  SceneObject* rig = scene.Create("Rig");
  SceneObject* pivot = scene.Create("Pivot", rig);
  Camera* cam = pivot->Add<Camera>();
  const Vector3 points[] = {{1, 2, 30}, {-40, 7.5f, 12}, {0.25f, -3, -9}};
  auto expect = [&](const char* step) {
    SCOPED_TRACE(step);
    const Transform& t = cam->transform();
    const Matrix4 fresh =
        Matrix4::FromPlacement(t.position(), t.rotation(), Vector3::One()).Inverse();
    EXPECT_EQ(cam->worldToCameraMatrix(), fresh);
    const Camera::Projection view = cam->TakeProjection();
    for (const Vector3& p : points) {
      const Vector3 c = fresh.ApplyToPoint(p);
      const Vector3 v = cam->WorldToViewport(p);
      EXPECT_EQ(v.z, c.z);
      EXPECT_EQ(view.ToViewport(p).z, c.z);
      const Vector3 s = cam->WorldToScreen(p);
      EXPECT_EQ(s.x, v.x * 1280);
      EXPECT_EQ(s.y, v.y * 720);
    }
  };
  expect("first");
  expect("unchanged");
  pivot->transform().SetLocalPosition({0, 1.5f, -4});
  expect("moved");
  pivot->transform().SetLocalEuler({12, -30, 5});
  expect("turned");
  rig->transform().SetPosition({100, 20, -7});
  expect("parent moved");
  rig->transform().SetEuler({0, 77, 0});
  expect("parent turned");
  rig->transform().SetPosition({0, 0, 0});
  rig->transform().SetEuler({0, 0, 0});
  pivot->transform().SetLocalPosition({0, 0, 0});
  pivot->transform().SetLocalEuler({0, 0, 0});
  expect("back at the start");
  // Between two points of one pass: the second point sees the new placement.
  const Vector3 before = cam->WorldToViewport({0, 0, 10});
  pivot->transform().SetLocalPosition({0, 0, 5});
  const Vector3 after = cam->WorldToViewport({0, 0, 10});
  EXPECT_FLOAT_EQ(before.z, 10);
  EXPECT_FLOAT_EQ(after.z, 5);
  // A copy of a camera projects from its own placement.
  SceneObject* copy = scene.Copy(*pivot, nullptr);
  copy->transform().SetPosition({3, 0, 0});
  EXPECT_FLOAT_EQ(copy->Get<Camera>()->WorldToViewport({3, 0, 10}).z, 10);
  EXPECT_EQ(
      copy->Get<Camera>()->worldToCameraMatrix(),
      Matrix4::FromPlacement({3, 0, 0}, copy->transform().rotation(), Vector3::One()).Inverse());
}

// The focal length is kept with the field of view it came from: every
// projection gives the floats of the formula, when the field of view changed
// between projections, changed back, or the screen changed shape.
TEST_F(CameraTest, KeptFocalGivesTheFloatsOfTheFormula) {
  Camera* cam = MakeCamera({2, -1, -6}, {5, 20, 0});
  const Vector3 points[] = {{1, 2, 30}, {-40, 7.5f, 12}, {3, 0.5f, 1}};
  auto expect = [&](const char* step) {
    SCOPED_TRACE(step);
    const float f = 1.0f / std::tan(cam->fieldOfView * 0.5f * math::kDegToRad);
    // A projection taken once gives the same floats for every point.
    const Camera::Projection view = cam->TakeProjection();
    for (const Vector3& p : points) {
      const Vector3 c = cam->worldToCameraMatrix().ApplyToPoint(p);
      for (const Vector3 v : {cam->WorldToViewport(p), view.ToViewport(p)}) {
        EXPECT_EQ(v.x, (c.x * f / (cam->aspect() * c.z) + 1.0f) * 0.5f);
        EXPECT_EQ(v.y, (c.y * f / c.z + 1.0f) * 0.5f);
        EXPECT_EQ(v.z, c.z);
      }
      const Vector3 s = view.ToScreen(p);
      EXPECT_EQ(s.x, view.ToViewport(p).x * float(App::ScreenWidth()));
      EXPECT_EQ(s.y, view.ToViewport(p).y * float(App::ScreenHeight()));
    }
  };
  expect("first");
  cam->fieldOfView = 35;
  expect("narrower");
  cam->fieldOfView = 110.5f;
  expect("wider");
  cam->fieldOfView = 60;
  expect("back at the start");
  App::SetScreenSize(720, 1280);
  expect("screen turned");
}

TEST_F(CameraTest, AspectComesFromTheScreen) {
  Camera* cam = MakeCamera({0, 0, 0});
  EXPECT_FLOAT_EQ(cam->aspect(), 1280.0f / 720.0f);
  App::SetScreenSize(800, 800);
  EXPECT_FLOAT_EQ(cam->aspect(), 1.0f);
  EXPECT_EQ(cam->pixelWidth(), 800);
  cam->fieldOfView = 90;
  // Square screen: the right edge at depth 4 is x = 4.
  ExpectNear(cam->WorldToViewport({4, 0, 4}), {1, 0.5f, 4}, 1e-4f);
}

TEST_F(CameraTest, ActiveCameraIsTheDeepestEnabledOneInAnActiveTree) {
  EXPECT_EQ(Camera::Active(scene), nullptr);
  Camera* lobby = MakeCamera({0, 0, 0});
  Camera* battle = MakeCamera({0, 0, 0});
  EXPECT_EQ(Camera::Active(scene), battle);  // equal depth: the later one
  lobby->depth = 1;
  EXPECT_EQ(Camera::Active(scene), lobby);
  lobby->object().SetOwnActive(false);
  EXPECT_EQ(Camera::Active(scene), battle);
  battle->SetEnabled(false);
  EXPECT_EQ(Camera::Active(scene), nullptr);
  // A camera under an inactive parent does not draw.
  SceneObject* rig = scene.Create("AutoCamRig");
  SceneObject* child = scene.Create("Camera", rig);
  Camera* follow = child->Add<Camera>();
  EXPECT_EQ(Camera::Active(scene), follow);
  rig->SetOwnActive(false);
  EXPECT_EQ(Camera::Active(scene), nullptr);
}

// The camera that draws, found by walking the tree as the renderer once did.
Camera* WalkForActive(const SceneObject& o, Camera* best) {
  if (!o.activeInTree()) return best;
  for (const auto& component : o.components()) {
    auto* c = dynamic_cast<Camera*>(component.get());
    if (!c || !c->enabled()) continue;
    if (!best || c->depth > best->depth ||
        (c->depth == best->depth && o.serial() >= best->object().serial())) {
      best = c;
    }
  }
  for (std::size_t i = 0; i < o.childCount(); ++i) best = WalkForActive(*o.child(i), best);
  return best;
}

TEST_F(CameraTest, ActiveCameraIsTheOneTheTreeWalkFinds) {
  // Cameras made, copied, moved between parents, switched off and destroyed,
  // two on one object, some in a second scene: Active names the camera a
  // walk of the tree finds, each step.
  Scene other;
  Camera* a = MakeCamera({0, 0, 0});
  SceneObject* rig = scene.Create("Rig");
  Camera* b = scene.Create("Seat", rig)->Add<Camera>();
  Camera* c = nullptr;
  Camera* d = nullptr;
  Camera* e = other.Create("Elsewhere")->Add<Camera>();
  e->depth = 5;
  const std::function<void()> steps[] = {
      [] {},
      [&] { a->depth = 2; },
      [&] { b->depth = 2; },
      // Two on one object, equal depth: the later component.
      [&] { c = b->object().Add<Camera>(); },
      [&] { c->depth = 2; },
      [&] { b->depth = 3; },
      [&] { rig->SetOwnActive(false); },
      [&] { rig->SetOwnActive(true); },
      // A copy of the rig: its cameras are made last.
      [&] { d = scene.Copy(*rig)->FindInTree<Camera>(); },
      [&] { b->SetEnabled(false); },
      [&] { a->object().SetParent(&d->object()); },
      [&] { a->depth = 3; },
      [&] { d->SetEnabled(false); },
      // Out from under the copy before it goes, so `a` lives on.
      [&] { a->object().SetParent(nullptr); },
      [&] { scene.Destroy(&d->object()); },
      [&] { scene.Destroy(c); },
      [&] { a->depth = std::nanf(""); },
      [&] { a->depth = -1; },
  };
  int step = 0;
  for (const auto& change : steps) {
    change();
    scene.CompleteDestroys();
    Camera* want = nullptr;
    for (std::size_t i = 0; i < scene.rootCount(); ++i) want = WalkForActive(*scene.root(i), want);
    EXPECT_EQ(Camera::Active(scene), want) << "step " << step;
    EXPECT_EQ(Camera::Active(other), e) << "step " << step;
    ++step;
  }
}

TEST_F(CameraTest, TemplatesDescribeCamerasAndCopiesKeepTheSettings) {
  RegisterRenderComponents();
  const Json d = Json::parse(R"({"name": "ThirdCamera", "components": [
      {"type": "Camera", "fieldOfView": 45, "nearClipPlane": 0.5, "farClipPlane": 3000,
       "depth": 2, "backgroundColor": "#102030", "enabled": false}]})");
  auto tree = Templates::Build(d, "test");
  ASSERT_TRUE(tree);
  SceneObject* o = scene.Adopt(std::move(tree), nullptr);
  SceneObject* copy = scene.Copy(*o);
  for (SceneObject* x : {o, copy}) {
    Camera* c = x->Get<Camera>();
    ASSERT_NE(c, nullptr);
    EXPECT_FLOAT_EQ(c->fieldOfView, 45);
    EXPECT_FLOAT_EQ(c->nearClipPlane, 0.5f);
    EXPECT_FLOAT_EQ(c->farClipPlane, 3000);
    EXPECT_FLOAT_EQ(c->depth, 2);
    EXPECT_EQ(c->backgroundColor, Color::FromBytes(0x10, 0x20, 0x30));
    EXPECT_FALSE(c->enabled());
  }
  EXPECT_NE(copy->Get<Camera>(), o->Get<Camera>());
}

}  // namespace
}  // namespace eng
