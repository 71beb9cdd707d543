#pragma once
// A component: a unit of data or behaviour attached to one scene object.
// The object owns its components; a component never outlives its object.
#include <memory>

#include "engine/core/object.h"

namespace eng {

class SceneObject;
class Transform;

class Component : public Object {
 public:
  ~Component() override = default;

  // The object this component is attached to (never null while attached).
  SceneObject& object() const { return *owner_; }
  // False while the component is not yet added to an object (a template's
  // property setters run then).
  bool attached() const { return owner_ != nullptr; }
  Transform& transform() const;
  // True once Destroy was called on it or on its object (it is still present
  // until the end of the frame).
  bool destroyRequested() const;

  // A copy for instantiating copies of objects. Components that can be copied
  // override this (see CopyableComponent); the default cannot be copied.
  virtual std::unique_ptr<Component> Clone() const { return nullptr; }
  // Name used in logs and templates.
  virtual const char* TypeName() const { return "Component"; }

 protected:
  Component() = default;
  Component(const Component& other) : Object(other) {}

 private:
  friend class SceneObject;
  friend class Scene;
  SceneObject* owner_ = nullptr;
  bool destroyRequested_ = false;
};

// Gives a component a Clone that uses its copy constructor.
template <class Derived, class Base = Component>
class CopyableComponent : public Base {
 public:
  using Base::Base;
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
};

}  // namespace eng
