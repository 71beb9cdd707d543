#pragma once
// A scene with a headless host whose fixed step equals its frame time (1/64 s)
// and the physics installed, plus a behaviour that records its collisions.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/host/headless_host.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace eng::test {

class HitRecorder : public Behaviour {
 public:
  void OnCollide(const Collision& c) override {
    hits.push_back(c.otherName + "/" + c.otherTag);
    if (react) react(c);
  }
  std::vector<std::string> hits;
  std::function<void(const Collision&)> react;
};

class PhysicsTest : public ::testing::Test {
 protected:
  static constexpr double kStep = 1.0 / 64.0;

  PhysicsTest() {
    Time::Reset();
    Time::SetFixedStep(kStep);
    scene_ = std::make_unique<Scene>();
    host_ = std::make_unique<HeadlessHost>(*scene_, HeadlessHost::Options{kStep, false});
    PhysicsWorld::Install(host_->loop());
  }
  ~PhysicsTest() override {
    host_.reset();
    scene_.reset();
    Time::Reset();
  }

  // An object with a box collider (and a recorder); a body when asked.
  SceneObject* Box(const std::string& name, Vector3 position, Vector3 size, bool body,
                   SceneObject* parent = nullptr) {
    SceneObject* o = scene_->Create(name, parent);
    o->SetTag(name + "Tag");
    o->transform().SetPosition(position);
    if (body) o->Add<RigidBody>();
    o->Add<BoxCollider>()->SetSize(size);
    o->Add<HitRecorder>();
    return o;
  }
  static std::vector<std::string>& Hits(SceneObject* o) { return o->Get<HitRecorder>()->hits; }
  void Run(int frames) { host_->RunFrames(frames); }

  Scene& scene() { return *scene_; }
  HeadlessHost& host() { return *host_; }

 private:
  std::unique_ptr<Scene> scene_;
  std::unique_ptr<HeadlessHost> host_;
};

}  // namespace eng::test
