// The physics step through the headless host: motion, rotation targets, the
// enter rules per pair of sides, and fast bullets against thin boxes.
#include "engine/physics/physics_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/assets/templates.h"
#include "engine/core/live_set.h"
#include "tests/engine/physics/physics_fixture.h"

namespace eng::test {
namespace {

using Names = std::vector<std::string>;

TEST_F(PhysicsTest, BodiesMoveByVelocityUnlessKinematic) {
  SceneObject* free = Box("Free", {1, 2, 3}, {1, 1, 1}, true);
  SceneObject* held = Box("Held", {50, 0, 0}, {1, 1, 1}, true);
  free->Get<RigidBody>()->SetVelocity({64, -128, 0});
  held->Get<RigidBody>()->SetVelocity({64, 64, 64});
  held->Get<RigidBody>()->SetKinematic(true);
  Run(2);
  EXPECT_EQ(free->transform().position().x, 3.0f);
  EXPECT_EQ(free->transform().position().y, -2.0f);
  EXPECT_EQ(free->transform().position().z, 3.0f);
  EXPECT_EQ(held->transform().position().x, 50.0f);
  EXPECT_EQ(held->transform().position().y, 0.0f);
  // An inactive body stays where it is.
  free->SetOwnActive(false);
  Run(1);
  EXPECT_EQ(free->transform().position().x, 3.0f);
}

TEST_F(PhysicsTest, TheMoveRotationTargetLandsAtTheNextFixedStep) {
  SceneObject* plane = Box("Plane", {0, 0, 0}, {1, 1, 1}, true);
  RigidBody* body = plane->Get<RigidBody>();
  const Quaternion target = Quaternion::Euler(0, 90, 0);
  // Two frames per fixed step: the first frame runs no step.
  host().SetFrameTime(kStep / 2);
  Run(1);  // the accumulator now holds half a step
  body->SetMoveRotation(target);
  EXPECT_TRUE(body->hasMoveRotation());
  EXPECT_GT(Quaternion::Angle(plane->transform().rotation(), target), 89.0f);  // not yet
  Run(1);  // this frame's fixed step applies it
  EXPECT_LT(Quaternion::Angle(plane->transform().rotation(), target), 0.01f);
  EXPECT_FALSE(body->hasMoveRotation());
  // Once applied it is spent: the game may turn the object freely afterwards.
  plane->transform().SetRotation(Quaternion::Identity());
  Run(2);
  EXPECT_LT(Quaternion::Angle(plane->transform().rotation(), Quaternion::Identity()), 0.01f);
}

// Turns handed over in several frames before one fixed step add up; a
// rotation set directly afterwards wins over them, and so does a snap that
// clears them.
TEST_F(PhysicsTest, TurnsOfSeveralFramesComposeUntilARotationIsSetDirectly) {
  SceneObject* plane = Box("Plane", {0, 0, 0}, {1, 1, 1}, true);
  RigidBody* body = plane->Get<RigidBody>();
  Transform& t = plane->transform();
  const Quaternion step = Quaternion::Euler(0, 10, 0);
  host().SetFrameTime(kStep / 4);  // four frames to one fixed step, the fourth
  for (int frame = 1; frame <= 4; ++frame) {
    body->TurnBy(step);
    Run(1);
    if (frame < 4) {
      EXPECT_EQ(t.rotation(), Quaternion::Identity()) << "no step yet";
    }
  }
  EXPECT_NEAR(t.euler().y, 40, 1e-3) << "every frame's turn, none replaced";
  EXPECT_FALSE(body->hasMoveRotation());

  // A direct set after the turn was handed over: the set orientation stays.
  body->TurnBy(step);
  t.SetRotation(Quaternion::Euler(0, 90, 0));
  Run(4);
  EXPECT_NEAR(t.euler().y, 90, 1e-3);
  // A turn handed over after that direct set starts from it.
  body->TurnBy(step);
  Run(4);
  EXPECT_NEAR(t.euler().y, 100, 1e-3);
  body->TurnBy(step);
  body->ClearMoveRotation();
  Run(4);
  EXPECT_NEAR(t.euler().y, 100, 1e-3);
}

TEST_F(PhysicsTest, EnterGoesToBothSidesOncePerTouching) {
  SceneObject* plane = Box("Plane", {0, 0, 0}, {2, 2, 2}, true);
  SceneObject* wall = Box("Wall", {1.5f, 0, 0}, {2, 2, 2}, false);
  Run(5);
  EXPECT_EQ(Hits(plane), Names{"Wall/WallTag"});
  EXPECT_EQ(Hits(wall), Names{"Plane/PlaneTag"});
  // Apart, then touching again: a new enter.
  plane->transform().SetPosition({-10, 0, 0});
  Run(1);
  plane->transform().SetPosition({0, 0, 0});
  Run(3);
  EXPECT_EQ(Hits(plane).size(), 2u);
  EXPECT_EQ(Hits(wall).size(), 2u);
}

TEST_F(PhysicsTest, DisabledCollidersAndInactiveObjectsNeverCollide) {
  SceneObject* plane = Box("Plane", {0, 0, 0}, {2, 2, 2}, true);
  SceneObject* wall = Box("Wall", {1, 0, 0}, {2, 2, 2}, false);
  SceneObject* prop = Box("Prop", {-1, 0, 0}, {2, 2, 2}, false);
  wall->Get<BoxCollider>()->SetEnabled(false);
  prop->SetOwnActive(false);
  Run(4);
  EXPECT_TRUE(Hits(plane).empty());
  // A child collider of an inactive parent stays out too.
  SceneObject* holder = scene().Create("Holder");
  holder->SetOwnActive(false);
  Box("Child", {0, 0, 0}, {2, 2, 2}, false, holder);
  Run(2);
  EXPECT_TRUE(Hits(plane).empty());
}

TEST_F(PhysicsTest, SwitchingBackOnWhileOverlappingGivesANewEnter) {
  SceneObject* plane = Box("Plane", {0, 0, 0}, {2, 2, 2}, true);
  SceneObject* wall = Box("Wall", {1, 0, 0}, {2, 2, 2}, false);
  Run(2);
  ASSERT_EQ(Hits(plane).size(), 1u);
  // The collider off for a step, then on again.
  plane->Get<BoxCollider>()->SetEnabled(false);
  Run(1);
  plane->Get<BoxCollider>()->SetEnabled(true);
  Run(2);
  EXPECT_EQ(Hits(plane).size(), 2u);
  EXPECT_EQ(Hits(wall).size(), 2u);
  // The object inactive for a step, then active again.
  wall->SetOwnActive(false);
  Run(1);
  wall->SetOwnActive(true);
  Run(2);
  EXPECT_EQ(Hits(plane).size(), 3u);
  EXPECT_EQ(Hits(wall).size(), 3u);
}

TEST_F(PhysicsTest, AChildColliderReportsForTheBodysObject) {
  SceneObject* plane = scene().Create("Plane");
  plane->SetTag("Player");
  plane->Add<RigidBody>();
  plane->Add<HitRecorder>();
  SceneObject* wing = Box("Wing", {0, 0, 0}, {4, 0.5f, 1}, false, plane);
  SceneObject* tail = Box("Tail", {0, 0, -2}, {1, 1, 1}, false, plane);
  SceneObject* wall = Box("Wall", {1.5f, 0, -1.5f}, {2, 2, 2}, false);
  wall->SetTag("barrier");
  Run(3);
  // Both parts touch the wall: one enter for the pair of sides.
  EXPECT_EQ(plane->Get<HitRecorder>()->hits, Names{"Wall/barrier"});
  EXPECT_EQ(Hits(wall), Names{"Plane/Player"});
  EXPECT_TRUE(Hits(wing).empty());
  EXPECT_TRUE(Hits(tail).empty());  // parts of one body never collide with each other
}

// A collider two levels below a fast body is swept along the body's move of
// the step, so it does not pass through a thin wall unseen either.
TEST_F(PhysicsTest, AColliderBelowAFastBodySweepsAlongTheBodysMove) {
  constexpr float kSpeed = 3000;
  const float step = kSpeed * static_cast<float>(kStep);
  SceneObject* wall = Box("Wall", {0, 0, 0}, {3, 0.05f, 3}, false);
  SceneObject* jet = scene().Create("Jet");
  jet->SetTag("Player");
  jet->transform().SetPosition({0, step * 0.5f, 0});
  jet->Add<RigidBody>()->SetVelocity({0, -kSpeed, 0});
  jet->Add<HitRecorder>();
  SceneObject* frame = scene().Create("Frame", jet);
  Box("Nose", {0, step * 0.5f, 0}, {0.2f, 0.2f, 0.2f}, false, frame);
  Run(3);
  EXPECT_EQ(Hits(wall), Names{"Jet/Player"});
  EXPECT_EQ(jet->Get<HitRecorder>()->hits, Names{"Wall/WallTag"});
  EXPECT_LT(jet->transform().position().y, -2.0f * step);
}

// The body a collider belongs to follows the components and the parents
// around it from one step to the next: a body added to its own object, the
// collider moved under another body, its own body removed again.
TEST_F(PhysicsTest, AColliderFollowsTheBodyAboveItAsTheTreeChanges) {
  SceneObject* wall = Box("Wall", {0, 0, 0}, {4, 4, 4}, false);
  SceneObject* first = scene().Create("First");
  first->Add<RigidBody>()->SetKinematic(true);
  SceneObject* second = scene().Create("Second");
  second->Add<RigidBody>()->SetKinematic(true);
  SceneObject* part = Box("Part", {0, 0, 0}, {1, 1, 1}, false);
  Run(2);
  EXPECT_TRUE(Hits(wall).empty());  // two static sides
  part->Add<RigidBody>()->SetKinematic(true);
  Run(1);
  EXPECT_EQ(Hits(wall), Names{"Part/PartTag"});
  Destroy(part->Get<RigidBody>());
  part->SetParent(first);
  Run(2);  // the removal completes at the end of the first frame
  EXPECT_EQ(Hits(wall), (Names{"Part/PartTag", "First/"}));
  part->SetParent(second);
  Run(1);
  EXPECT_EQ(Hits(wall), (Names{"Part/PartTag", "First/", "Second/"}));
  part->Add<RigidBody>()->SetKinematic(true);
  Run(1);
  Destroy(part->Get<RigidBody>());
  Run(2);
  EXPECT_EQ(Hits(wall), (Names{"Part/PartTag", "First/", "Second/", "Part/PartTag", "Second/"}));
}

// Bodies under a turned and scaled list, under a body that turns and moves
// in the same step (some made before it, some after), and below those: the
// step moves each exactly as Translate(velocity x step, world) in the order
// they were made does, after the mover takes its rotation target.
TEST_F(PhysicsTest, BodiesMoveAsTranslateInTheirOrderMovesThem) {
  SceneObject* list = scene().Create("List");
  list->transform().SetLocalPosition({5, -3, 8});
  list->transform().SetLocalEuler({10, 20, 30});
  list->transform().SetLocalScale({2, 1, 0.5f});
  std::vector<SceneObject*> bodies;
  auto body = [&](const char* name, SceneObject* parent, Vector3 velocity) {
    SceneObject* o = scene().Create(name, parent);
    o->transform().SetLocalPosition({float(bodies.size()), 1.5f, -2});
    o->transform().SetLocalEuler({0, float(bodies.size()) * 7, 3});
    o->Add<RigidBody>()->SetVelocity(velocity);
    bodies.push_back(o);
    return o;
  };
  SceneObject* early = body("Early", nullptr, {3, 4, 5});
  SceneObject* mover = body("Mover", nullptr, {40, -7, 13});
  early->SetParent(mover, false);
  SceneObject* child = body("Child", mover, {1, 2, 3});
  body("Grandchild", child, {-6, 0.5f, 9});
  for (int i = 0; i < 4; ++i) body("Shot", list, {100.0f + i, 2.0f * i, -50});
  body("Late", mover, {-30, 60, 7});
  body("LastShot", list, {8, -1, 0.25f});
  const Quaternion target = Quaternion::Euler(0, 45, 10);

  std::vector<std::pair<Vector3, Quaternion>> before;
  for (SceneObject* o : bodies) {
    before.emplace_back(o->transform().localPosition(), o->transform().localRotation());
  }
  mover->Get<RigidBody>()->SetMoveRotation(target);
  Run(1);
  std::vector<Vector3> stepped;
  for (SceneObject* o : bodies) stepped.push_back(o->transform().localPosition());

  for (std::size_t i = 0; i < bodies.size(); ++i) {
    bodies[i]->transform().SetLocalPosition(before[i].first);
    bodies[i]->transform().SetLocalRotation(before[i].second);
  }
  const float dt = static_cast<float>(kStep);
  for (SceneObject* o : bodies) {
    if (o == mover) o->transform().SetRotation(target);
    o->transform().Translate(o->Get<RigidBody>()->velocity() * dt, Space::World);
  }
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    const Vector3 expected = bodies[i]->transform().localPosition();
    EXPECT_EQ(stepped[i].x, expected.x) << bodies[i]->name() << " " << i;
    EXPECT_EQ(stepped[i].y, expected.y) << bodies[i]->name() << " " << i;
    EXPECT_EQ(stepped[i].z, expected.z) << bodies[i]->name() << " " << i;
  }
}

TEST_F(PhysicsTest, TwoStaticBoxesNeverCollide) {
  SceneObject* a = Box("A", {0, 0, 0}, {2, 2, 2}, false);
  Box("B", {1, 0, 0}, {2, 2, 2}, false);
  Run(3);
  EXPECT_TRUE(Hits(a).empty());
}

TEST_F(PhysicsTest, HandlersMayDestroyOrSwitchOffWhatTheyHit) {
  SceneObject* plane = Box("Plane", {0, 0, 0}, {2, 2, 2}, true);
  SceneObject* bullet = Box("Bullet", {0.5f, 0, 0}, {0.2f, 0.2f, 0.2f}, true);
  const Ref<SceneObject> bulletRef(bullet);  // taken while it lives
  SceneObject* rocket = Box("Rocket", {-0.5f, 0, 0}, {0.2f, 0.2f, 0.2f}, true);
  // A second recorder on the plane, after the first one.
  auto* second = plane->Add<HitRecorder>();
  plane->Get<HitRecorder>()->react = [&](const Collision& c) {
    if (c.otherName == "Bullet") Destroy(c.other.get());
    if (c.otherName == "Rocket") c.other->SetOwnActive(false);
    second->SetEnabled(false);
  };
  Run(3);
  EXPECT_EQ(Hits(plane).size(), 2u);
  EXPECT_TRUE(second->hits.empty());
  // The bullet was still present when its own call came; the switched-off rocket got none.
  EXPECT_FALSE(bool(bulletRef));
  EXPECT_TRUE(Hits(rocket).empty());
}

// A side with many behaviours (more than a contact keeps on the stack): each
// hears the enter once, in component order; one switched off or removed by
// an earlier call hears nothing, and one added during the calls waits for
// the next enter.
TEST_F(PhysicsTest, EveryBehaviourOfASideHearsTheEnterInOrder) {
  SceneObject* plane = Box("Plane", {0, 0, 0}, {2, 2, 2}, true);
  Box("Wall", {1.5f, 0, 0}, {2, 2, 2}, false);
  constexpr int kCount = 20;
  std::vector<int> heard;
  std::vector<HitRecorder*> recorders{plane->Get<HitRecorder>()};
  for (int i = 1; i < kCount; ++i) recorders.push_back(plane->Add<HitRecorder>());
  HitRecorder* added = nullptr;
  for (int i = 0; i < kCount; ++i) {
    recorders[i]->react = [&, i](const Collision&) {
      heard.push_back(i);
      if (i == 2) {
        recorders[5]->SetEnabled(false);
        Destroy(recorders[15]);
        if (!added) added = plane->Add<HitRecorder>();
      }
    };
  }
  Run(3);
  std::vector<int> expected;
  for (int i = 0; i < kCount; ++i) {
    if (i != 5) expected.push_back(i);
  }
  // A component destroyed in a call leaves at the end of the frame: the
  // destroy request alone keeps it from hearing this enter.
  expected.erase(std::find(expected.begin(), expected.end(), 15));
  EXPECT_EQ(heard, expected);
  ASSERT_NE(added, nullptr);
  EXPECT_TRUE(added->hits.empty());
}

TEST_F(PhysicsTest, TemplatesAndCopiesCarryBodiesAndColliders) {
  auto tree = Templates::Build(Json::parse(R"({
    "name": "Bullet", "tag": "FX",
    "components": [
      { "type": "RigidBody", "kinematic": true, "velocity": [0, 0, 560] },
      { "type": "BoxCollider", "enabled": false, "center": [0, 0, 0.5], "size": [0.2, 0.2, 1] }
    ] })"),
                               "test");
  ASSERT_TRUE(tree);
  SceneObject* original = scene().Adopt(std::move(tree), nullptr);
  SceneObject* copy = scene().Copy(*original);
  for (SceneObject* o : {original, copy}) {
    ASSERT_TRUE(o->Get<RigidBody>());
    ASSERT_TRUE(o->Get<BoxCollider>());
    EXPECT_TRUE(o->Get<RigidBody>()->kinematic());
    EXPECT_EQ(o->Get<RigidBody>()->velocity().z, 560.0f);
    EXPECT_FALSE(o->Get<BoxCollider>()->enabled());
    EXPECT_EQ(o->Get<BoxCollider>()->center().z, 0.5f);
    EXPECT_EQ(o->Get<BoxCollider>()->size().z, 1.0f);
  }
  EXPECT_NE(original->Get<BoxCollider>(), copy->Get<BoxCollider>());
}

// Rows along x across zero, each box touching its neighbours only (one
// starts exactly at zero): the sweep along x, ordered by where boxes start,
// finds every touching pair, negative starts included, in a short row and in
// a long one (sorted another way), made in order and out of it.
TEST_F(PhysicsTest, ARowAcrossZeroMeetsEachNeighbour) {
  std::vector<float> longRow;
  for (int i = 0; i < 150; ++i) longRow.push_back(float(i - 75) * 0.9f);
  // The long row again, made out of order (37 and 150 share no factor).
  std::vector<float> mixedRow;
  for (int i = 0; i < 150; ++i) mixedRow.push_back(longRow[(i * 37) % 150]);
  const std::vector<std::vector<float>> rows = {
      {-40, -39, -38.5f, -0.6f, 0, 0.6f, 1.5f, 2.4f, 30, 30.9f}, longRow, mixedRow};
  for (const std::vector<float>& xs : rows) {
    std::vector<SceneObject*> row;
    for (std::size_t i = 0; i < xs.size(); ++i) {
      row.push_back(Box("B" + std::to_string(i), {xs[i], 0, 0}, {1.2f, 1, 1}, true));
    }
    Run(1);
    for (std::size_t i = 0; i < row.size(); ++i) {
      Names expected;
      for (std::size_t j = 0; j < row.size(); ++j) {
        if (j != i && std::fabs(xs[i] - xs[j]) <= 1.2f) {
          expected.push_back("B" + std::to_string(j) + "/B" + std::to_string(j) + "Tag");
        }
      }
      Names hits = Hits(row[i]);
      std::sort(hits.begin(), hits.end());
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(hits, expected) << "box " << i << " of " << row.size();
    }
    for (SceneObject* o : row) Destroy(o);
    Run(1);
  }
}

// Boxes scattered in space, many enough for the sorted sweep's long path, in
// fields spread most along each axis in turn: a pair meets exactly where the
// two boxes overlap on all three axes and one of them has a body.
TEST_F(PhysicsTest, ScatteredBoxesMeetExactlyWhereTheyOverlap) {
  const struct {
    const char* what;
    Vector3 spread;
  } fields[] = {
      {"wide along x", {90, 6, 30}}, {"tall", {20, 90, 12}}, {"deep along z", {8, 25, 90}}};
  std::mt19937 random(7);
  for (const auto& field : fields) {
    SCOPED_TRACE(field.what);
    const auto within = [&random](float extent) {
      return std::uniform_real_distribution<float>(0, extent)(random);
    };
    struct Placed {
      SceneObject* object;
      Vector3 at, size;
      bool body;
    };
    std::vector<Placed> boxes;
    for (int i = 0; i < 220; ++i) {
      const Vector3 at{within(field.spread.x), within(field.spread.y), within(field.spread.z)};
      const Vector3 size{1 + within(5), 1 + within(5), 1 + within(5)};
      const bool body = i % 3 != 0;
      boxes.push_back({Box("B" + std::to_string(i), at, size, body), at, size, body});
    }
    Run(1);
    const auto overlap = [](float a, float b, float sizeA, float sizeB) {
      return std::fabs(a - b) <= (sizeA + sizeB) / 2;
    };
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      Names expected;
      for (std::size_t j = 0; j < boxes.size(); ++j) {
        const Placed& a = boxes[i];
        const Placed& b = boxes[j];
        if (j == i || !(a.body || b.body)) continue;
        if (overlap(a.at.x, b.at.x, a.size.x, b.size.x) &&
            overlap(a.at.y, b.at.y, a.size.y, b.size.y) &&
            overlap(a.at.z, b.at.z, a.size.z, b.size.z)) {
          expected.push_back("B" + std::to_string(j) + "/B" + std::to_string(j) + "Tag");
        }
      }
      Names hits = Hits(boxes[i].object);
      std::sort(hits.begin(), hits.end());
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(hits, expected) << "box " << i;
    }
    for (const Placed& b : boxes) Destroy(b.object);
    Run(1);
  }
}

// Bodies and colliders made and destroyed in numbers between steps (the way
// bullets come and go), or losing one of their components: the step walks
// exactly the live ones, each once and in the order they were made, and the
// survivors still collide.
TEST_F(PhysicsTest, BulletsComingAndGoingLeaveTheSurvivorsColliding) {
  SceneObject* wall = Box("Wall", {500, 0, 0}, {1200, 4, 4}, false);
  std::vector<SceneObject*> kept;
  for (int round = 0; round < 4; ++round) {
    std::vector<SceneObject*> made;
    for (int i = 0; i < 120; ++i) {
      made.push_back(Box("Shot", {float(i * 3 + round), 100, 0}, {0.2f, 0.2f, 0.2f}, true));
    }
    for (int i = 0; i < 120; ++i) {
      if (i % 7 == round) {
        kept.push_back(made[i]);
      } else {
        Destroy(made[i]);
      }
    }
    Run(1);
  }
  SceneObject* noCollider = kept[0];
  SceneObject* noBody = kept[1];  // its collider stands static then
  Destroy(noCollider->Get<BoxCollider>());
  Destroy(noBody->Get<RigidBody>());
  Run(1);
  for (SceneObject* o : kept) {
    const Vector3 p = o->transform().position();
    o->transform().SetPosition({p.x, 0, 0});
  }
  Run(1);
  for (std::size_t i = 2; i < kept.size(); ++i) EXPECT_EQ(Hits(kept[i]), Names{"Wall/WallTag"});
  EXPECT_TRUE(Hits(noCollider).empty());
  EXPECT_TRUE(Hits(noBody).empty());
  EXPECT_EQ(Hits(wall).size(), kept.size() - 2);

  auto inScene = [this](const auto& items) {
    std::vector<const SceneObject*> objects;
    for (const auto* item : items) {
      if (item && item->attached() && item->object().scene() == &scene()) {
        objects.push_back(&item->object());
      }
    }
    return objects;
  };
  std::vector<const SceneObject*> colliders{wall}, bodies;
  for (SceneObject* o : kept) {
    if (o != noCollider) colliders.push_back(o);
    if (o != noBody) bodies.push_back(o);
  }
  EXPECT_EQ(inScene(detail::LiveSet<BoxCollider>::Instance().items()), colliders);
  EXPECT_EQ(inScene(detail::LiveSet<RigidBody>::Instance().items()), bodies);
}

// Bodies and colliders are pooled: a shot made in the places of a destroyed
// one starts as a new one does (no handle to the old one sees it, none of
// the old state or of the step's own records shows) and flies and hits
// exactly as a shot in places never used before.
TEST_F(PhysicsTest, AShotInADestroyedShotsPlacesStartsAsNew) {
  Box("Wall", {0, 0, 10}, {40, 4, 1}, false);
  SceneObject* old = Box("Old", {-15, 0, 0}, {1, 1, 1}, true);
  RigidBody* oldBody = old->Get<RigidBody>();
  BoxCollider* oldCollider = old->Get<BoxCollider>();
  oldBody->SetVelocity({0, 0, 64});
  oldBody->TurnBy(Quaternion::Euler({0, 30, 0}));
  oldCollider->SetCenter({0, 0, 1});
  Run(1);
  oldBody->TurnBy(Quaternion::Euler({0, 30, 0}));  // pending when it goes
  oldCollider->SetEnabled(false);
  const Ref<SceneObject> oldRef(old);
  const Ref<RigidBody> oldBodyRef(oldBody);
  const Ref<BoxCollider> oldColliderRef(oldCollider);
  const ObjectId oldBodyId = oldBody->id();
  const void* oldBodyPlace = oldBody;
  const void* oldColliderPlace = oldCollider;
  Destroy(old);
  Run(1);

  SceneObject* shot = Box("Shot", {-5, 0, 0}, {1, 1, 1}, true);
  auto* body = shot->Get<RigidBody>();
  auto* collider = shot->Get<BoxCollider>();
#ifndef AEROLARK_BLOCK_POOL_OFF
  // (Of one size, a body and a collider may take each other's places.)
  EXPECT_EQ(std::minmax<const void*>(body, collider), std::minmax(oldBodyPlace, oldColliderPlace));
#else
  (void)oldBodyPlace;
  (void)oldColliderPlace;
#endif
  EXPECT_FALSE(oldRef.get());
  EXPECT_FALSE(oldBodyRef.get());
  EXPECT_FALSE(oldColliderRef.get());
  EXPECT_NE(body->id(), oldBodyId);
  EXPECT_EQ(Ref<RigidBody>(body).get(), body);
  EXPECT_EQ(body->velocity(), Vector3());
  EXPECT_FALSE(body->kinematic());
  EXPECT_FALSE(body->hasMoveRotation());
  EXPECT_TRUE(collider->enabled());
  EXPECT_EQ(collider->center(), Vector3());

  SceneObject* fresh = Box("Fresh", {5, 0, 0}, {1, 1, 1}, true);
  for (SceneObject* o : {shot, fresh}) o->Get<RigidBody>()->SetVelocity({0, 0, 64});
  Run(12);
  EXPECT_EQ(shot->transform().position().z, fresh->transform().position().z);
  EXPECT_EQ(shot->transform().rotation(), fresh->transform().rotation());
  EXPECT_EQ(Hits(shot), Names{"Wall/WallTag"});
  EXPECT_EQ(Hits(fresh), Names{"Wall/WallTag"});
}

// A bullet of 0.2 x 0.2 x 0.2 flies through an aircraft-sized box in one step.
struct Shot {
  float speed;      // units per second
  float tilt;       // degrees between the flight and the box's thin axis
  float thickness;  // of the box along its thin axis
  Vector3 boxEuler;
  float offset;  // sideways miss distance from the box's centre line
  bool hits;
};

class BulletTest : public PhysicsTest, public ::testing::WithParamInterface<Shot> {};

TEST_P(BulletTest, FastBulletsDoNotPassThroughThinBoxes) {
  const Shot shot = GetParam();
  SceneObject* plane = Box("Plane", {10, 20, 30}, {3, shot.thickness, 3}, true);
  plane->Get<RigidBody>()->SetKinematic(true);
  plane->transform().SetEuler(shot.boxEuler);
  const Transform& t = plane->transform();
  // The flight in the box's frame: down its thin axis, tilted towards its x.
  const float a = shot.tilt * math::kDegToRad;
  const Vector3 dir = t.DirectionToWorld({std::sin(a), -std::cos(a), 0});
  const Vector3 side = t.DirectionToWorld({0, 0, 1});
  const float step = shot.speed * static_cast<float>(kStep);
  // Half a step short of the centre: the centre is crossed inside the first step.
  const Vector3 start = t.position() - dir * (step * 0.5f) + side * shot.offset;
  SceneObject* bullet = Box("Bullet", start, {0.2f, 0.2f, 0.2f}, true);
  bullet->SetTag("FX");
  bullet->Get<RigidBody>()->SetVelocity(dir * shot.speed);
  Run(3);
  if (shot.hits) {
    EXPECT_EQ(Hits(plane), Names{"Bullet/FX"});
    EXPECT_EQ(Hits(bullet), Names{"Plane/PlaneTag"});
  } else {
    EXPECT_TRUE(Hits(plane).empty());
  }
  // Ended far beyond the box, so no sampled position but the sweep could catch it.
  EXPECT_GT(Vector3::Distance(bullet->transform().position(), t.position()), 2.0f * step);
}

INSTANTIATE_TEST_SUITE_P(Shots, BulletTest,
                         ::testing::Values(Shot{560, 0, 1, {0, 0, 0}, 0, true},
                                           Shot{560, 0, 0.05f, {0, 0, 0}, 0, true},
                                           Shot{560, 60, 0.05f, {0, 0, 0}, 0, true},
                                           Shot{1200, 30, 0.1f, {20, 45, 10}, 0, true},
                                           Shot{3000, 80, 0.1f, {0, 90, 35}, 1.0f, true},
                                           Shot{6000, 45, 1, {10, 0, 0}, 0, true},
                                           Shot{560, 0, 1, {0, 0, 0}, 1.7f, false},
                                           Shot{1200, 45, 0.1f, {20, 45, 10}, 1.8f, false}));

}  // namespace
}  // namespace eng::test
