/*
 * Maps template properties of the two physics components onto their setters: each entry pairs a
 * property name with a lambda that converts the JSON value and passes it on.
 */
#include "engine/assets/component_registry.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

#include <stdexcept>

namespace eng {
namespace {

Vector3 ReadVector(const Json& v) {
  // The length must match exactly: [1, 2] throws rather than being padded with a zero, and a
  // fourth element is refused rather than ignored.
  if (!v.is_array() || v.size() != 3) throw std::invalid_argument("a vector is [x, y, z]");
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

}  // namespace

void RegisterPhysicsComponents() {
  auto& registry = ComponentRegistry::Instance();
  registry.Register<RigidBody>("RigidBody")
      .Property("kinematic", [](RigidBody& b, const Json& v) { b.SetKinematic(v.get<bool>()); })
      .Property("velocity", [](RigidBody& b, const Json& v) { b.SetVelocity(ReadVector(v)); });
  registry.Register<BoxCollider>("BoxCollider")
      .Property("enabled", [](BoxCollider& c, const Json& v) { c.SetEnabled(v.get<bool>()); })
      .Property("center", [](BoxCollider& c, const Json& v) { c.SetCenter(ReadVector(v)); })
      .Property("size", [](BoxCollider& c, const Json& v) { c.SetSize(ReadVector(v)); });
}

}  // namespace eng
