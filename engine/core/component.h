#pragma once
// A component: a unit of data or behaviour attached to one scene object.
// The object owns its components; a component never outlives its object.
#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>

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

namespace detail {

// Whether a component of one dynamic type is a T depends on that type only,
// so typed look-ups remember the answer by type: a look-up that runs every
// frame over objects with many components pays a table read per component
// instead of a walk of the class tree. One table per T and thread, a few
// slots picked by the type's address; a slot holding another type is
// overwritten, so the answer is always the one the cast gives.
struct TypeAnswer {
  const std::type_info* type = nullptr;
  bool isT = false;
};
template <class T>
struct TypeAnswers {
  static inline thread_local TypeAnswer slots[32];  // picked by the top 5 bits of a hash
};

// Whether `component`, whose dynamic type is `type`, is a T (T a component
// type): the table's answer, the cast only the first time a type meets a slot.
template <class T>
bool TypeIs(const std::type_info* type, Component* component) {
  const std::uint64_t key = reinterpret_cast<std::uintptr_t>(type) >> 3;
  TypeAnswer& slot = TypeAnswers<T>::slots[(key * 0x9E3779B97F4A7C15ull) >> 59];
  if (slot.type != type) {
    slot.type = type;
    slot.isT = dynamic_cast<T*>(component) != nullptr;
  }
  return slot.isT;
}

// The component as a T, or null: the same as dynamic_cast<T*>(component).
template <class T>
T* ComponentAs(Component* component) {
  if constexpr (std::is_base_of_v<Component, T>) {
    // Every component type has one Component base, so the T of a component
    // that is one is reached by a plain cast down.
    return TypeIs<T>(&typeid(*component), component) ? static_cast<T*>(component) : nullptr;
  } else {
    return dynamic_cast<T*>(component);
  }
}

}  // namespace detail

// One component of an object and its dynamic type, side by side in the
// object's list: a typed look-up reads the types of the list without
// touching the components it passes over.
class ComponentSlot {
 public:
  explicit ComponentSlot(std::unique_ptr<Component> component)
      : component_(std::move(component)), type_(&typeid(*component_)) {}
  Component* get() const { return component_.get(); }
  Component* operator->() const { return component_.get(); }
  Component& operator*() const { return *component_; }
  const std::type_info* type() const { return type_; }

 private:
  std::unique_ptr<Component> component_;
  const std::type_info* type_;
};

}  // namespace eng
