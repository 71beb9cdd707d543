#include "engine/assets/component_registry.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace eng {
void RegisterPhysicsComponents() {
  auto& registry = ComponentRegistry::Instance();
  registry.Register<RigidBody>("RigidBody")
      .Property("kinematic",
                [](RigidBody& b, const Json& v) { b.SetKinematic(TemplateValue::ReadBool(v)); })
      .Property("velocity",
                [](RigidBody& b, const Json& v) { b.SetVelocity(TemplateValue::ReadVector3(v)); });
  registry.Register<BoxCollider>("BoxCollider")
      .Property("enabled",
                [](BoxCollider& c, const Json& v) { c.SetEnabled(TemplateValue::ReadBool(v)); })
      .Property("center",
                [](BoxCollider& c, const Json& v) { c.SetCenter(TemplateValue::ReadVector3(v)); })
      .Property("size",
                [](BoxCollider& c, const Json& v) { c.SetSize(TemplateValue::ReadVector3(v)); });
}

}  // namespace eng
