/*
 * Owns trees of scene objects through roots_ and runs the hooks of their behaviours. A tree enters
 * through Adopt; Attach then numbers its objects and activates its behaviours, which puts them on
 * the per-hook call lists and queues their start. RunCalls skips a behaviour until RunStarts has
 * started it. Destroy only marks and queues, while CompleteDestroys runs the last hooks, empties
 * the handles and frees the memory. Hooks can change the scene while a loop is running, so the
 * loops work with Refs and indices and test state again after a hook.
 */
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/behaviour.h"
#include "engine/core/hook_call.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace eng {
namespace {

// Scenes nest (tests make one inside another's lifetime); the newest alive is
// current, whatever order they are destroyed in.
std::vector<Scene*>& Stack() {
  // Built at first use. A static scene such as the fallback finishes its construction later, so it
  // is destroyed earlier and can still take itself off the list.
  static std::vector<Scene*> stack;
  return stack;
}

Scene* Top() {
  return Stack().empty() ? nullptr : Stack().back();
}

}  // namespace

Scene::Scene() {
  // List and RunCalls test this bit against a behaviour's listedHooks_ and unwantedHooks().
  fixedCalls_.hook = Behaviour::kFixedHook;
  frameCalls_.hook = Behaviour::kFrameHook;
  lateCalls_.hook = Behaviour::kLateHook;
  Stack().push_back(this);
}

Scene::~Scene() {
  // Routine frames go first: they may refer to the behaviours below.
  routines_.StopAll();
  while (!roots_.empty()) {
    // The root leaves roots_ before it is freed, so code run by its destructors finds no
    // half-destroyed entry there.
    std::unique_ptr<SceneObject> last = std::move(roots_.back());
    roots_.pop_back();
    last.reset();
  }
  std::erase(Stack(), this);
}

Scene& Scene::Current() {
  Scene* scene = Top();
  if (!scene) {
    // Code that needs a scene outside of one is a programming error; a
    // process-lifetime scene keeps it from crashing.
    static Scene fallback;
    Log::Error("no current scene; using a fallback scene");
    // The fallback's constructor has pushed it on the stack, so Top() is not null here and later
    // calls find it without logging again.
    return *Top();
  }
  return *scene;
}

Scene* Scene::CurrentOrNull() {
  return Top();
}

SceneObject* Scene::Create(std::string name, SceneObject* parent) {
  return Adopt(std::make_unique<SceneObject>(std::move(name)), parent, false);
}

// Takes ownership of a tree that stands alone and makes it a child of parent, or a root when
// parent is null. Attach comes last, so hooks see the tree linked and placed.
SceneObject* Scene::Adopt(std::unique_ptr<SceneObject> tree, SceneObject* parent,
                          bool keepWorldPlacement) {
  if (!tree) return nullptr;
  // A tree placed under an object of another scene joins that scene.
  if (parent && parent->scene_ && parent->scene_ != this) {
    return parent->scene_->Adopt(std::move(tree), parent, keepWorldPlacement);
  }
  SceneObject* raw = tree.get();
  // Read before linking, because local values count relative to the parent afterwards. Under an
  // unrotated, unscaled parent at (10, 0, 0), a tree kept at (12, 0, 0) ends with local position
  // (2, 0, 0).
  const Vector3 position = raw->transform().localPosition();
  const Quaternion rotation = raw->transform().localRotation();
  raw->LinkParent(parent);
  raw->RefreshActivity();
  if (parent) {
    parent->children_.push_back(std::move(tree));
    parent->MarkChildrenChanged();
  } else {
    roots_.push_back(std::move(tree));
  }
  if (keepWorldPlacement) {
    // The tree's local placement was its world placement while it stood alone.
    raw->transform().SetPosition(position);
    raw->transform().SetRotation(rotation);
  }
  // Under a parent that is in no scene, the tree waits: its behaviours are activated when the tree
  // that holds the parent is adopted.
  if (!parent || parent->scene_) Attach(*raw);
  return raw;
}

void Scene::Attach(SceneObject& object) {
  // The whole subtree gets its scene, serials and tag entries before the first hook runs, so an
  // OnCreate can already find objects deeper in the tree by tag. A serial once given is kept.
  object.ForEachInSubtree([this](SceneObject& o) {
    o.scene_ = this;
    if (o.serial_ == 0) o.serial_ = nextSerial_++;
    if (!o.tag_.empty()) IndexTag(o, false);
  });
  if (!object.activeInTree()) return;
  object.ForEachInSubtree([this](SceneObject& o) {
    // Asked for each object in turn: a child may be inactive by itself, or a hook that just ran
    // may have switched it off.
    if (!o.activeInTree()) return;
    for (const auto& ref : o.BehaviourRefs()) {
      if (Behaviour* b = ref.get()) ActivateBehaviour(*b);
    }
  });
}

// Brings a behaviour as far up as its state allows: OnCreate once, even when disabled; OnActivated
// once per active spell; OnStart queued as long as it has not run. The flags are set before the
// hooks, so a hook that leads back here does not repeat the call.
void Scene::ActivateBehaviour(Behaviour& b) {
  Ref<Behaviour> ref(&b);
  if (!b.created_) {
    b.created_ = true;
    b.creationSerial_ = nextSerial_++;
    behaviours_.push_back(ref);
    detail::CallHook(b.TypeName(), "OnCreate", [&b] { b.OnCreate(); });
    // OnCreate may have ended the behaviour, and then b must not be touched. It may also have
    // disabled it, which is why enabled_ is read only after this point.
    if (!ref) return;
  }
  // Needed on every activation, since RunCalls drops the entries of behaviours it finds disabled;
  // List passes over hooks that still have one.
  if (b.enabled_ && b.object().activeInTree()) List(b);
  if (b.enabled_ && !b.enableCalled_ && b.object().activeInTree()) {
    b.enableCalled_ = true;
    detail::CallHook(b.TypeName(), "OnActivated", [&b] { b.OnActivated(); });
    if (ref && !b.started_ && !b.startQueued_) {
      b.startQueued_ = true;
      pendingStarts_.push_back(ref);
    }
  }
}

// Routines stop even if OnActivated was never called, but OnDeactivated runs only to match an
// earlier OnActivated. The call lists are left alone; RunCalls clears them of inactive behaviours.
void Scene::DeactivateBehaviour(Behaviour& b) {
  routines_.StopAllOf(&b);
  if (!b.enableCalled_) return;
  b.enableCalled_ = false;
  detail::CallHook(b.TypeName(), "OnDeactivated", [&b] { b.OnDeactivated(); });
}

SceneObject* Scene::Find(std::string_view nameOrPath) const {
  if (nameOrPath.empty()) return nullptr;
  if (nameOrPath.find('/') != std::string_view::npos) {
    std::string_view path = nameOrPath;
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    // For "/Yard/Gate/Lock", first is "Yard" and rest is "Gate/Lock". Several roots may share a
    // name, so the search goes on until one of them yields an active object.
    const std::size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    const std::string_view rest =
        slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (const auto& root : roots_) {
      if (root->name() != first || !root->ownActive()) continue;
      SceneObject* found = root->Find(rest);
      if (found && found->activeInTree()) return found;
    }
    return nullptr;
  }
  return FirstActive([nameOrPath](SceneObject& o) { return o.name() == nameOrPath; });
}

// Walks depth first in hierarchy order: roots and children are pushed in reverse, so the first of
// them is popped first. An inactive object is dropped with all that is below it, so a match is
// active in the tree.
SceneObject* Scene::FirstActive(const std::function<bool(SceneObject&)>& match) const {
  std::vector<SceneObject*> stack;
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    if (!o->ownActive()) continue;
    if (match(*o)) return o;
    for (std::size_t i = o->childCount(); i-- > 0;) stack.push_back(o->child(i));
  }
  return nullptr;
}

// Adds the object to the list of its present tag; an entry under a former tag stays until
// DropStale removes it. The linear search for an existing entry is made only on a retag, when an
// object may return to a tag whose list still holds it.
void Scene::IndexTag(SceneObject& object, bool retagged) {
  TagList& list = tagged_[object.tag_];
  const Ref<SceneObject> ref(&object);
  if (retagged && std::find(list.objects.begin(), list.objects.end(), ref) != list.objects.end()) {
    return;
  }
  // The limit follows from what survives a clearing: with 50 entries left the next one waits for
  // 100, with 20 left for 64. The cost per added object so stays constant on average.
  if (list.objects.size() >= list.cleanAt) {
    DropStale(list, object.tag_);
    list.cleanAt = std::max<std::size_t>(64, 2 * list.objects.size());
  }
  if (!list.objects.empty()) {
    const SceneObject* last = list.objects.back().get();
    // An emptied last entry has no serial to compare with, so the order counts as unknown.
    if (!last || last->serial_ > object.serial_) list.sorted = false;
  }
  list.objects.push_back(ref);
}

// Answers in serial order. Inactive objects are left out of the result but keep their entries, as
// they may become active later.
std::vector<SceneObject*> Scene::FindAllByTag(std::string_view tag) const {
  std::vector<SceneObject*> found;
  auto it = tagged_.find(tag);
  if (it == tagged_.end()) return found;
  TagList& list = it->second;
  bool stale = false;
  for (const Ref<SceneObject>& ref : list.objects) {
    SceneObject* o = ref.get();
    if (!o || o->scene_ != this || o->tag_ != tag) {
      stale = true;
    } else if (o->activeInTree()) {
      found.push_back(o);
    }
  }
  // Must come before the sort, which reads serials through the Refs and needs them all to hold an
  // object.
  if (stale) DropStale(list, tag);
  if (!list.sorted) {
    const auto bySerial = [](const SceneObject* a, const SceneObject* b) {
      return a->serial() < b->serial();
    };
    std::sort(found.begin(), found.end(), bySerial);
    std::sort(list.objects.begin(), list.objects.end(),
              [&bySerial](const Ref<SceneObject>& a, const Ref<SceneObject>& b) {
                return bySerial(a.get(), b.get());
              });
    list.sorted = true;
  }
  return found;
}

// In order: the list stays sorted if it was.
void Scene::DropStale(TagList& list, std::string_view tag) const {
  std::erase_if(list.objects, [this, tag](const Ref<SceneObject>& ref) {
    const SceneObject* o = ref.get();
    return !o || o->scene_ != this || o->tag_ != tag;
  });
}

SceneObject* Scene::FindByTag(std::string_view tag) const {
  auto all = FindAllByTag(tag);
  return all.empty() ? nullptr : all.front();
}

// Builds a detached tree by writing the fields directly. It gets its scene, its serials and its
// activation only when Adopt attaches it. A component whose Clone returns null is logged and left
// out; the rest is still copied.
std::unique_ptr<SceneObject> Scene::CopyTree(const SceneObject& original) {
  auto copy = std::make_unique<SceneObject>(original.name());
  copy->tag_ = original.tag_;
  copy->ownActive_ = original.ownActive_;
  copy->transform_.SetLocalPosition(original.transform_.localPosition());
  copy->transform_.SetLocalRotation(original.transform_.localRotation());
  copy->transform_.SetLocalScale(original.transform_.localScale());
  copy->components_.reserve(original.components_.size());
  for (const auto& c : original.components_) {
    std::unique_ptr<Component> clone = c->Clone();
    if (!clone) {
      Log::Error(std::string("cannot copy component ") + c->TypeName() + " of " + original.name());
      continue;
    }
    clone->owner_ = copy.get();
    copy->components_.emplace_back(std::move(clone));
    ++copy->componentsStamp_;
  }
  for (const auto& child : original.children_) {
    auto childCopy = CopyTree(*child);
    childCopy->parent_ = copy.get();
    copy->children_.push_back(std::move(childCopy));
  }
  return copy;
}

SceneObject* Scene::Copy(const SceneObject& original, SceneObject* parent,
                         bool keepWorldPlacement) {
  // Here the copy takes the original's world placement. Otherwise it keeps the original's local
  // values, which then count relative to the new parent.
  if (!parent || keepWorldPlacement) {
    return AdoptCopy(CopyTree(original), parent, original.transform().position(),
                     original.transform().rotation());
  }
  return AdoptCopy(CopyTree(original), parent);
}

SceneObject* Scene::Copy(const SceneObject& original, Vector3 position, Quaternion rotation,
                         SceneObject* parent) {
  return AdoptCopy(CopyTree(original), parent, position, rotation);
}

SceneObject* Scene::AdoptCopy(std::unique_ptr<SceneObject> copy, SceneObject* parent) {
  if (!copy) return nullptr;
  // Only the top object is renamed: a copy of "Crate" is called "Crate(Clone)", and its children
  // keep their names.
  copy->SetName(copy->name() + "(Clone)");
  return Adopt(std::move(copy), parent, false);
}

SceneObject* Scene::AdoptCopy(std::unique_ptr<SceneObject> copy, SceneObject* parent,
                              Vector3 position, Quaternion rotation) {
  if (!copy) return nullptr;
  copy->SetName(copy->name() + "(Clone)");
  // Local and world placement are the same while the copy has no parent; Adopt, told to keep the
  // world placement, converts it after linking.
  copy->transform_.SetLocalPosition(position);
  copy->transform_.SetLocalRotation(rotation);
  return Adopt(std::move(copy), parent, true);
}

// Requests a destruction that CompleteDestroys carries out. Asking twice queues two Refs, and the
// second reads as empty once the first is served.
void Scene::Destroy(SceneObject* object, double delaySeconds) {
  if (!object || !object->alive()) return;
  if (object->scene_ && object->scene_ != this) {
    return object->scene_->Destroy(object, delaySeconds);
  }
  if (delaySeconds > 0) {
    // The request number lets CompleteDestroys restore the order of asking among entries that are
    // due together. The Ref does not keep the object alive; if it ends sooner, the entry is
    // skipped.
    delayed_.push_back({Time::Now() + delaySeconds, nextAsked_++, Ref<SceneObject>(object), {}});
    std::push_heap(delayed_.begin(), delayed_.end(), LaterDue);
    return;
  }
  // The mark covers the whole subtree at once, so RunCalls passes over its behaviours from now on
  // although the teardown comes later.
  object->ForEachInSubtree([](SceneObject& o) { o.destroyRequested_ = true; });
  if (object->parent_) object->parent_->MarkChildrenChanged();
  destroyObjects_.emplace_back(object);
}

void Scene::Destroy(Component* component, double delaySeconds) {
  if (!component || !component->alive()) return;
  if (Scene* own = component->attached() ? component->object().scene_ : nullptr;
      own && own != this) {
    return own->Destroy(component, delaySeconds);
  }
  if (delaySeconds > 0) {
    delayed_.push_back({Time::Now() + delaySeconds, nextAsked_++, {}, Ref<Component>(component)});
    std::push_heap(delayed_.begin(), delayed_.end(), LaterDue);
    return;
  }
  component->destroyRequested_ = true;
  destroyComponents_.emplace_back(component);
}

void Scene::RunStarts() {
  // This step's batch, in creation order. A behaviour queued while it runs (one
  // added or enabled in another's start call) waits for the next frame's step.
  std::vector<std::pair<std::uint64_t, Ref<Behaviour>>> batch;
  batch.reserve(pendingStarts_.size());
  for (const Ref<Behaviour>& ref : pendingStarts_) {
    if (Behaviour* b = ref.get()) batch.emplace_back(b->creationSerial_, ref);
  }
  pendingStarts_.clear();
  std::stable_sort(batch.begin(), batch.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& entry : batch) {
    Behaviour* b = entry.second.get();
    if (!b || b->started_) continue;
    // Cleared even when the start is then skipped; otherwise ActivateBehaviour would not queue the
    // behaviour again.
    b->startQueued_ = false;
    if (!b->enableCalled_ || b->destroyRequested()) continue;  // re-queued when enabled
    b->started_ = true;
    detail::CallHook(b->TypeName(), "OnStart", [b] { b->OnStart(); });
  }
}

void Scene::List(Behaviour& b) {
  for (CallList* list : {&fixedCalls_, &frameCalls_, &lateCalls_}) {
    if ((b.listedHooks_ | b.unwantedHooks()) & list->hook) continue;
    b.listedHooks_ |= list->hook;
    const CallEntry entry{b.creationSerial_, Ref<Behaviour>(&b), &b, b.owner_};
    // Entries are sorted by serial, so only a higher one may be appended. A re-activated behaviour
    // with serial 5 behind a last entry of 9 goes to pending, which keeps the entries under
    // RunCalls' cursor from shifting.
    if (list->entries.empty() || list->entries.back().serial < entry.serial) {
      list->entries.push_back(entry);  // the usual case: a new behaviour
    } else {
      list->pending.push_back(entry);
    }
  }
}

// Sorts only the newcomers, then merges: 2, 6, 9 with pending 7, 4 becomes 2, 6, 9, 4, 7 and then
// 2, 4, 6, 7, 9.
void Scene::MergePending(CallList& list) {
  if (list.pending.empty()) return;
  const auto bySerial = [](const CallEntry& a, const CallEntry& b) { return a.serial < b.serial; };
  std::sort(list.pending.begin(), list.pending.end(), bySerial);
  // Kept as a count, since the insert may reallocate and end the iterators.
  const auto middle = static_cast<std::ptrdiff_t>(list.entries.size());
  list.entries.insert(list.entries.end(), list.pending.begin(), list.pending.end());
  list.pending.clear();
  std::inplace_merge(list.entries.begin(), list.entries.begin() + middle, list.entries.end(),
                     bySerial);
}

namespace {

// The behaviours of a list, their handles' slots and their objects sit all
// over the heap and most calls are short: those of the next few entries are
// fetched while the current one runs, from where they were when listed (a
// stale place is only a wasted hint; it changes nothing and reads nothing).
template <class Entries>
void ReadAhead(const Entries& entries, std::size_t i) {
  constexpr std::size_t kAhead = 8;
  // Entry 8 is fetched while entry 0 runs; the last eight passes have nothing left to ask for.
  if (i + kAhead >= entries.size()) return;
  const auto& ahead = entries[i + kAhead];
  detail::PrefetchObjectSlot(ahead.behaviour.id());
  // The call reads the behaviour's base fields and then its own, just after.
  const char* behaviour = reinterpret_cast<const char*>(ahead.behaviourHint);
  __builtin_prefetch(behaviour);
  __builtin_prefetch(behaviour + 64);
  if (const char* object = reinterpret_cast<const char*>(ahead.objectHint)) {
    __builtin_prefetch(object);
    __builtin_prefetch(object + 64);
  }
}

}  // namespace

// Calls one hook in creation order. Entries are removed only after the loop, but a hook can add
// some, hence the index and the size read on every pass.
void Scene::RunCalls(CallList& list, const char* name, void (Behaviour::*hook)()) {
  MergePending(list);
  bool stale = false;
  // Behaviours added during the run sit after the cursor but have not started;
  // one re-activated during it is merged at once, so it is called this run
  // when it comes later in creation order, as a walk of every behaviour would.
  for (std::size_t i = 0; i < list.entries.size(); ++i) {
    ReadAhead(list.entries, i);
    Behaviour* b = list.entries[i].behaviour.get();
    // enabledInTree() and destroyRequested() spelled out: one read of the
    // object for both (a listed behaviour is always attached).
    const SceneObject* o = b ? b->owner_ : nullptr;
    if (!o || !b->enabled_ || !o->activeInTree() || (b->unwantedHooks() & list.hook)) {
      stale = true;
      continue;
    }
    // These keep their entries: one not yet started is called after RunStarts has reached it, and
    // one awaiting destruction drops out when its Ref empties.
    if (!b->started_ || b->destroyRequested_ || o->destroyRequested()) continue;
    // Copied before the hook, which may make entries reallocate; it is the key for finding the
    // place again after a merge.
    const std::uint64_t serial = list.entries[i].serial;
    // The type's name is asked for only when there is something to log.
    detail::Guard(
        [b, hook] { (b->*hook)(); },
        [b, name](std::string_view message) {
          Log::Error(
              std::string(b->TypeName()).append(".").append(name).append(": ").append(message));
        });
    if (list.pending.empty()) continue;
    MergePending(list);
    const auto at =
        std::lower_bound(list.entries.begin(), list.entries.end(), serial,
                         [](const CallEntry& e, std::uint64_t s) { return e.serial < s; });
    // Back to the entry just called. With the cursor on 8 in 3, 8, 12, a merged 5 moves it from
    // index 1 to 2 and waits for the next run, while a merged 10 is called next.
    i = static_cast<std::size_t>(at - list.entries.begin());
  }
  if (!stale) return;
  // Tested again because a later hook may have re-enabled a skipped behaviour. Clearing the bit of
  // a dropped one lets List add it again.
  std::erase_if(list.entries, [&list](const CallEntry& e) {
    Behaviour* b = e.behaviour.get();
    if (b && b->owner_ && b->enabledInTree() && !(b->unwantedHooks() & list.hook)) return false;
    if (b) b->listedHooks_ &= static_cast<std::uint8_t>(~list.hook);
    return true;
  });
}

void Scene::RunFixedCalls() {
  RunCalls(fixedCalls_, "OnFixedStep", &Behaviour::OnFixedStep);
}

void Scene::RunFrameCalls() {
  RunCalls(frameCalls_, "OnFrame", &Behaviour::OnFrame);
}

void Scene::RunLateFrameCalls() {
  RunCalls(lateCalls_, "OnLateFrame", &Behaviour::OnLateFrame);
}

void Scene::ForEachBehaviour(const std::function<void(Behaviour&)>& fn) {
  // Behaviours that fn creates are appended and not visited in this pass. Access by index holds up
  // when the append reallocates the vector.
  const std::size_t count = behaviours_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (Behaviour* b = behaviours_[i].get()) fn(*b);
  }
}

// Disabled behaviours get OnQuit too, as behaviours_ keeps those that were created whether or not
// they are active.
void Scene::DeliverQuit() {
  ForEachBehaviour(
      [](Behaviour& b) { detail::CallHook(b.TypeName(), "OnQuit", [&b] { b.OnQuit(); }); });
}

void Scene::Teardown(Component& component) {
  Ref<Component> ref(&component);
  if (auto* b = dynamic_cast<Behaviour*>(&component)) {
    DeactivateBehaviour(*b);
    if (b->created_ && ref) detail::CallHook(b->TypeName(), "OnRemoved", [b] { b->OnRemoved(); });
  }
  // A hook may have ended the component; from here on it must still exist.
  if (!ref) return;
  SceneObject& owner = component.object();
  if (owner.parent_) owner.parent_->MarkChildrenChanged();
  // Empties the Refs before the erase frees the component. Its destructor calls Retire again,
  // which returns at once on version 0.
  component.Retire();
  auto& list = owner.components_;
  auto it = std::find_if(list.begin(), list.end(),
                         [&component](const auto& c) { return c.get() == &component; });
  if (it != list.end()) {
    list.erase(it);
    ++owner.componentsStamp_;
  }
  dirty_ = true;
}

void Scene::Teardown(SceneObject& object) {
  Ref<SceneObject> ref(&object);
  // Disable and destroy calls of every behaviour below, then retire every
  // handle, then free the tree.
  std::vector<Ref<Behaviour>> behaviours;
  object.ForEachInSubtree([&behaviours](SceneObject& o) {
    o.destroyRequested_ = true;
    const std::vector<Ref<Behaviour>> own = o.BehaviourRefs();
    behaviours.insert(behaviours.end(), own.begin(), own.end());
  });
  for (const auto& r : behaviours) {
    if (Behaviour* b = r.get()) DeactivateBehaviour(*b);
  }
  // A separate pass, so OnRemoved first runs when the whole tree has been deactivated. The Refs
  // skip behaviours that a hook has ended meanwhile.
  for (const auto& r : behaviours) {
    Behaviour* b = r.get();
    if (b && b->created_) detail::CallHook(b->TypeName(), "OnRemoved", [b] { b->OnRemoved(); });
  }
  if (!ref) return;
  object.ForEachInSubtree([](SceneObject& o) {
    for (const auto& c : o.components_) c->Retire();
  });
  object.ForEachInSubtree([](SceneObject& o) { o.Retire(); });
  if (object.parent_) object.parent_->MarkChildrenChanged();
  auto& list = object.parent_ ? object.parent_->children_ : roots_;
  auto it = std::find_if(list.begin(), list.end(),
                         [&object](const auto& o) { return o.get() == &object; });
  if (it != list.end()) {
    // Moved out first, so the list is whole again while the destructors run.
    std::unique_ptr<SceneObject> doomed = std::move(*it);
    list.erase(it);
    doomed.reset();
  }
  dirty_ = true;
}

void Scene::CompleteDestroys() {
  // The due ones leave the heap, then are destroyed in the order they were
  // asked for (a destroy without delay only queues, so it never adds to it).
  const double due = Time::Now() + kDueTolerance;
  dueNow_.clear();
  // The heap keeps the earliest due time at the front, so the loop can stop at the first entry
  // that is not due.
  while (!delayed_.empty() && delayed_.front().due <= due) {
    std::pop_heap(delayed_.begin(), delayed_.end(), LaterDue);
    dueNow_.push_back(delayed_.back());
    delayed_.pop_back();
  }
  std::sort(dueNow_.begin(), dueNow_.end(),
            [](const DelayedDestroy& a, const DelayedDestroy& b) { return a.asked < b.asked; });
  for (const DelayedDestroy& due : dueNow_) {
    if (due.object) Destroy(due.object.get());
    if (due.component) Destroy(due.component.get());
  }
  // Hooks run by Teardown may ask for more destroys, which land in the emptied queues. The loop
  // repeats until both stay empty, so such a chain ends within this call.
  while (!destroyComponents_.empty() || !destroyObjects_.empty()) {
    auto components = std::move(destroyComponents_);
    destroyComponents_.clear();
    for (const auto& ref : components) {
      if (Component* c = ref.get()) Teardown(*c);
    }
    auto objects = std::move(destroyObjects_);
    destroyObjects_.clear();
    for (const auto& ref : objects) {
      if (SceneObject* o = ref.get()) Teardown(*o);
    }
  }
  if (dirty_) Compact();
}

void Scene::Compact() {
  // Dropping the handles of destroyed behaviours walks them all: only once
  // the list has doubled since the last time, so a frame that destroys a
  // bullet does not pay for every behaviour.
  if (behaviours_.size() < 2 * compactedSize_ + 64) return;
  dirty_ = false;
  std::erase_if(behaviours_, [](const Ref<Behaviour>& r) { return !r; });
  compactedSize_ = behaviours_.size();
}

}  // namespace eng
