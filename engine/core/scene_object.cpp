/*
 * Keeps the parent, child and component links of a tree node consistent and turns changes in them
 * into behaviour activation. Operations that can switch part of a tree on or off share one
 * sequence: note the old activity, change the flag or link, recompute the cached flags with
 * RefreshActivity, then let UpdateTreeState tell the scene about the difference. Behaviour code
 * may run during that last step and alter the tree, so the walks that call out go through weak
 * handles. A node without a scene still supports the structural operations, but triggers no
 * behaviour calls.
 */
#include "engine/core/scene_object.h"

#include <algorithm>

#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace eng {

SceneObject::SceneObject(std::string name) : transform_(*this), name_(std::move(name)) {}

// Members are destroyed in reverse order of declaration, which would take the children first.
// Clearing by hand ends this object's own components first, then the children, while the transform
// and name still exist.
SceneObject::~SceneObject() {
  components_.clear();
  children_.clear();
}

void SceneObject::SetTag(std::string tag) {
  if (tag_ == tag) return;
  tag_ = std::move(tag);
  // The entry under the old tag stays filed, so going from "a" to "b" and back to "a" can meet an
  // earlier entry; the true flag tells the scene so. An empty tag is not filed.
  if (scene_ && !tag_.empty()) scene_->IndexTag(*this, true);
}

void SceneObject::RefreshActivity() {
  if (children_.empty()) {  // a leaf (a bullet) needs no walk
    activeInTree_ = ownActive_ && (!parent_ || parent_->activeInTree_);
    return;
  }
  std::vector<SceneObject*> stack{this};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    // A node's flag is written before its children are pushed, so each child reads a parent value
    // that is already current. No behaviour is called here.
    o->activeInTree_ = o->ownActive_ && (!o->parent_ || o->parent_->activeInTree_);
    for (const auto& child : o->children_) stack.push_back(child.get());
  }
}

void SceneObject::SetOwnActive(bool active) {
  if (ownActive_ == active) return;
  // Taken before the flag changes, since UpdateTreeState needs the old value. Under an inactive
  // parent it stays false either way, and no behaviour call follows.
  const bool was = activeInTree();
  ownActive_ = active;
  if (parent_) parent_->MarkChildrenChanged();
  RefreshActivity();
  UpdateTreeState(was);
}

void SceneObject::ForEachInSubtree(const std::function<void(SceneObject&)>& fn) {
  // A leaf is its whole subtree: nothing to snapshot.
  if (children_.empty()) {
    if (alive()) fn(*this);
    return;
  }
  // Snapshot first: the callback may add or move objects.
  std::vector<Ref<SceneObject>> nodes;
  std::vector<SceneObject*> stack{this};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    nodes.emplace_back(o);
    // Pushed in reverse so the stack pops the first child first, giving depth-first order with
    // siblings in list order.
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) {
      stack.push_back(it->get());
    }
  }
  for (const auto& ref : nodes) {
    // An earlier callback may have destroyed this node; its handle then yields null and it is
    // skipped.
    if (SceneObject* o = ref.get()) fn(*o);
  }
}

void SceneObject::UpdateTreeState(bool wasActive) {
  if (!scene_) return;
  const bool now = activeInTree();
  if (wasActive == now) return;
  Scene& scene = *scene_;
  // Expects RefreshActivity to have run already. The walk does not filter by each node's own flag,
  // so the scene is also asked about behaviours below a switched-off child.
  ForEachInSubtree([&](SceneObject& o) {
    for (const auto& ref : o.BehaviourRefs()) {
      Behaviour* b = ref.get();
      if (!b) continue;
      if (now) {
        scene.ActivateBehaviour(*b);
      } else {
        scene.DeactivateBehaviour(*b);
      }
    }
  });
}

SceneObject* SceneObject::Find(std::string_view path) const {
  const SceneObject* current = this;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view segment = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Empty segments are skipped, so "/a//b" finds the same child as "a/b", and an empty path
    // returns this object. Only the first child of a given name is followed; a later namesake is
    // not tried.
    if (segment.empty()) continue;
    const SceneObject* next = nullptr;
    for (const auto& child : current->children_) {
      if (child->name_ == segment) {
        next = child.get();
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
  }
  return const_cast<SceneObject*>(current);
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPlacement) {
  if (parent == parent_) return;
  // The walk starts at the new parent itself, so placing an object under itself is refused too. A
  // cycle would make every walk up the parents endless.
  for (const SceneObject* p = parent; p; p = p->parent_) {
    if (p == this) {
      Log::Error("SetParent: " + name_ + " cannot be placed under its own child");
      return;
    }
  }
  if (parent && parent->scene_ != scene_) {
    Log::Error("SetParent: " + name_ + " and " + parent->name_ + " are not in the same scene");
    return;
  }
  // World values must be read while the old parent link still stands.
  const Vector3 worldPosition = transform_.position();
  const Quaternion worldRotation = transform_.rotation();
  const Vector3 worldScale = transform_.worldScale();
  const bool wasActive = activeInTree();

  std::vector<std::unique_ptr<SceneObject>>* from = Siblings();
  // A detached root has no list to leave, and a detached child cannot become a root because there
  // is no scene to hold it.
  if (!from || (!parent && !scene_)) {
    Log::Error("SetParent: " + name_ + " is not part of the scene");
    return;
  }
  // From the back: an object placed just after it was made (a bullet) stands last.
  auto back =
      std::find_if(from->rbegin(), from->rend(), [this](const auto& p) { return p.get() == this; });
  if (back == from->rend()) return;
  // A reverse iterator's base lies one past its element, so stepping once more first gives the
  // forward iterator to this same element.
  auto it = std::next(back).base();
  // Ownership is taken out before the erase; erasing the filled slot would delete this object.
  std::unique_ptr<SceneObject> self = std::move(*it);
  from->erase(it);
  if (parent_) parent_->MarkChildrenChanged();
  if (parent) parent->MarkChildrenChanged();
  LinkParent(parent);
  RefreshActivity();
  if (parent) {
    parent->children_.push_back(std::move(self));
  } else {
    scene_->roots_.push_back(std::move(self));
  }
  if (keepWorldPlacement) {
    transform_.SetPosition(worldPosition);
    transform_.SetRotation(worldRotation);
    const Vector3 parentScale = parent ? parent->transform_.worldScale() : Vector3::One();
    // With a world scale of 2 under a parent scale of 4, the local scale becomes 0.5. A zero
    // parent scale cannot be divided out, so the world value is kept.
    auto div = [](float a, float b) { return b == 0.0f ? a : a / b; };
    transform_.SetLocalScale({div(worldScale.x, parentScale.x), div(worldScale.y, parentScale.y),
                              div(worldScale.z, parentScale.z)});
  }
  // Runs last, so behaviours see the object in its new list with its final placement.
  UpdateTreeState(wasActive);
}

void SceneObject::AddDetachedChild(std::unique_ptr<SceneObject> child) {
  // A refused tree is freed on return, because the parameter owns it.
  if (!child || child->scene_ || child->parent_) {
    Log::Error("AddDetachedChild: the child is already placed");
    return;
  }
  child->LinkParent(this);
  child->RefreshActivity();
  SceneObject* raw = child.get();
  children_.push_back(std::move(child));
  MarkChildrenChanged();
  if (scene_) scene_->Attach(*raw);
}

void SceneObject::LinkParent(SceneObject* parent) {
  parent_ = parent;
  transform_.NotePlace();
}

std::vector<std::unique_ptr<SceneObject>>* SceneObject::Siblings() const {
  if (parent_) return &parent_->children_;
  return scene_ ? &scene_->roots_ : nullptr;
}

void SceneObject::MoveToFirstSibling() {
  MoveAmongSiblings(true);
}

void SceneObject::MoveToLastSibling() {
  MoveAmongSiblings(false);
}

void SceneObject::MoveAmongSiblings(bool toFirst) {
  std::vector<std::unique_ptr<SceneObject>>* siblings = Siblings();
  if (!siblings) return;
  auto& list = *siblings;
  auto it =
      std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
  if (it == list.end()) return;
  if (parent_) parent_->MarkChildrenChanged();
  if (toFirst) {
    // Rotating keeps the others in order: moving c in a, b, c, d gives c, a, b, d here, and a, b,
    // d, c in the other branch.
    std::rotate(list.begin(), it, it + 1);
  } else {
    std::rotate(it, it + 1, list.end());
  }
}

std::size_t SceneObject::siblingIndex() const {
  const std::vector<std::unique_ptr<SceneObject>>* siblings = Siblings();
  if (!siblings) return 0;
  const auto& list = *siblings;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].get() == this) return i;
  }
  // A detached root also reports 0.
  return 0;
}

std::string SceneObject::Path() const {
  std::string path = name_;
  for (const SceneObject* p = parent_; p; p = p->parent_) path = p->name_ + "/" + path;
  return path;
}

Component* SceneObject::Add(std::unique_ptr<Component> component) {
  if (!component) return nullptr;
  component->owner_ = this;
  if (parent_) parent_->MarkChildrenChanged();
  Component* raw = component.get();
  components_.emplace_back(std::move(component));
  ++componentsStamp_;
  if (scene_ && activeInTree()) {
    // Comes after the component is stored and stamped, so code run by the activation can already
    // find it.
    if (auto* b = detail::ComponentAs<Behaviour>(raw)) scene_->ActivateBehaviour(*b);
  }
  return raw;
}

std::vector<Ref<Behaviour>> SceneObject::BehaviourRefs() const {
  std::vector<Ref<Behaviour>> behaviours;
  for (const ComponentSlot& c : components_) {
    if (detail::TypeIs<Behaviour>(c.type(), c.get())) {
      behaviours.emplace_back(static_cast<Behaviour*>(c.get()));
    }
  }
  return behaviours;
}

bool SceneObject::CallByName(std::string_view method, const std::string& argument) {
  bool handled = false;
  for (const auto& ref : BehaviourRefs()) {
    // The call stands left of the "or", so later behaviours are still called once one has handled
    // it.
    if (Behaviour* b = ref.get()) handled = b->CallMethod(method, argument) || handled;
  }
  return handled;
}

}  // namespace eng
