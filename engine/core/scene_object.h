#pragma once
// A scene object: a named, tagged node of the scene tree with a transform,
// ordered children and components. It owns its children and components; the
// scene owns the root objects. "Active in the tree" = its own active flag and
// every ancestor's. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/block_pool.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace eng {

class Scene;
class Behaviour;

class alignas(64) SceneObject : public Object {
 public:
  explicit SceneObject(std::string name = "");
  ~SceneObject() override;
  SceneObject(const SceneObject&) = delete;
  AEROLARK_POOLED_STORAGE(SceneObject)

  const std::string& name() const { return name_; }
  // A rename counts as a change of the parent's children (name look-ups kept
  // by the stamp below see it).
  void SetName(std::string name) {
    name_ = std::move(name);
    if (parent_) parent_->MarkChildrenChanged();
  }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag);

  bool ownActive() const { return ownActive_; }
  bool activeInTree() const { return activeInTree_; }
  // Activation runs OnCreate/OnActivated of the behaviours that become active and
  // queues their start; deactivation runs OnDeactivated and ends their routines.
  void SetOwnActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  SceneObject* parent() const { return parent_; }
  std::size_t childCount() const { return children_.size(); }
  SceneObject* child(std::size_t index) const { return children_.at(index).get(); }
  // The child at a slash path below this object ("LoginPage/AccInputField"),
  // inactive ones included; nullptr when a step is missing.
  SceneObject* Find(std::string_view path) const;
  // Reparents this object (nullptr = a root of its own scene), keeping its
  // world placement or its local one. A parent in another scene is refused.
  void SetParent(SceneObject* parent, bool keepWorldPlacement = true);
  // Appends a tree that is not part of the scene (templates build trees this
  // way before the scene adopts them).
  void AddDetachedChild(std::unique_ptr<SceneObject> child);
  void MoveToFirstSibling();
  void MoveToLastSibling();
  std::size_t siblingIndex() const;
  // Slash path from the scene root ("Canvas/Panel/LoginPanel(Clone)").
  std::string Path() const;

  template <class T, class... Args>
  T* Add(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    Add(std::move(component));
    return raw;
  }
  Component* Add(std::unique_ptr<Component> component);

  template <class T>
  T* Get() const {
    if constexpr (std::is_base_of_v<Component, T>) {
      // By the types in the list: only the component found is touched.
      for (const ComponentSlot& c : components_) {
        if (detail::TypeIs<T>(c.type(), c.get())) return static_cast<T*>(c.get());
      }
    } else {
      for (const auto& c : components_) {
        if (T* t = detail::ComponentAs<T>(c.get())) return t;
      }
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetAll() const {
    std::vector<T*> found;
    for (const auto& c : components_) {
      if (T* t = detail::ComponentAs<T>(c.get())) found.push_back(t);
    }
    return found;
  }
  // Depth first, this object first; inactive objects only when asked.
  template <class T>
  T* FindInTree(bool includeInactive = false) const {
    if (!includeInactive && !activeInTree()) return nullptr;
    if (T* t = Get<T>()) return t;
    for (const auto& child : children_) {
      if (T* t = child->FindInTree<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  void FindAllInTree(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInTree()) return;
    for (const auto& c : components_) {
      if (T* t = detail::ComponentAs<T>(c.get())) out.push_back(t);
    }
    for (const auto& child : children_) child->FindAllInTree(out, includeInactive);
  }
  template <class T>
  T* FindUpward() const {
    for (const SceneObject* o = this; o; o = o->parent_) {
      if (T* t = o->Get<T>()) return t;
    }
    return nullptr;
  }
  const std::vector<ComponentSlot>& components() const { return components_; }

  // Calls the method registered under `method` on every behaviour of this
  // object; false when none had it.
  bool CallByName(std::string_view method, const std::string& argument = "");

  bool destroyRequested() const { return destroyRequested_; }
  // True while this object is part of a live scene tree.
  bool inScene() const { return scene_ != nullptr; }
  // The scene whose tree holds this object (null for a detached tree). Tree
  // operations go to this scene, whichever scene is current.
  Scene* scene() const { return scene_; }
  // Creation order, for lookups that must return the first match.
  std::uint64_t serial() const { return serial_; }

  // Changes whenever the rows a layout reads from the children, or a search
  // of them by name, may have changed: a child added, removed, moved, renamed,
  // switched on or off, marked for destruction, given a component, or its
  // rect resized or re-pivoted.
  std::uint64_t childrenStamp() const { return childrenStamp_; }
  void MarkChildrenChanged() { ++childrenStamp_; }
  // Changes whenever a component is added to this object or removed from it,
  // so what was found in the list can be kept while it stands.
  std::uint32_t componentsStamp() const { return componentsStamp_; }

 private:
  friend class Scene;
  friend class Transform;
  void UpdateTreeState(bool wasActive);
  // Recomputes the cached activity of this subtree from the parent's.
  void RefreshActivity();
  // Sets the parent link and tells the transform's watch (the world place
  // follows the parent).
  void LinkParent(SceneObject* parent);
  void ForEachInSubtree(const std::function<void(SceneObject&)>& fn);
  // Weak handles to this object's behaviours, in order: a snapshot to call
  // them through while the calls add or remove components.
  std::vector<Ref<Behaviour>> BehaviourRefs() const;
  // The list this object stands in (its parent's children or its scene's
  // roots); null for the root of a detached tree.
  std::vector<std::unique_ptr<SceneObject>>* Siblings() const;
  void MoveAmongSiblings(bool toFirst);

  // What the physics step and the per-frame calls read of every object (the
  // flags, the scene, the parent, the placement and the component list) comes
  // first: with the object on a cache line of its own, these are its first
  // two lines.
  bool ownActive_ = true;
  bool activeInTree_ = true;  // own flag and every ancestor's, kept up to date
  bool destroyRequested_ = false;
  std::uint32_t componentsStamp_ = 0;
  Scene* scene_ = nullptr;  // the owner of the tree; outlives the object
  SceneObject* parent_ = nullptr;
  Transform transform_;
  std::vector<ComponentSlot> components_;
  std::string name_;
  std::string tag_;
  std::uint64_t serial_ = 0;
  std::uint64_t childrenStamp_ = 0;
  std::vector<std::unique_ptr<SceneObject>> children_;
};

}  // namespace eng
