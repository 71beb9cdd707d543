#pragma once
// The scene: owns the root objects, keeps behaviours in creation order, the
// routine scheduler, pending starts and pending destructions. One scene is
// current at a time (the one constructed last and still alive).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/routine/routine_scheduler.h"

namespace eng {

class Behaviour;

class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  static Scene& Current();
  static Scene* CurrentOrNull();

  // A new, active object under `parent` (a root when null).
  SceneObject* Create(std::string name, SceneObject* parent = nullptr);
  // Attaches a tree built outside the scene (templates, copies); runs the
  // creation and enable calls of its behaviours when it is active. Under a
  // parent of another scene, the tree joins the parent's scene.
  SceneObject* Adopt(std::unique_ptr<SceneObject> tree, SceneObject* parent,
                     bool keepWorldPlacement = false);

  // Active objects only. A name finds the first active object of that name
  // (depth first, roots in order); "a/b" is a path from a root ("/a/b" too).
  SceneObject* Find(std::string_view nameOrPath) const;
  // Active objects with the tag, in creation order.
  std::vector<SceneObject*> FindAllByTag(std::string_view tag) const;
  SceneObject* FindByTag(std::string_view tag) const;

  std::size_t rootCount() const { return roots_.size(); }
  SceneObject* root(std::size_t index) const { return roots_.at(index).get(); }

  // Copies of an object (named after it plus "(Clone)"); copy components that
  // cannot be copied are skipped with an error log.
  SceneObject* Copy(const SceneObject& original, SceneObject* parent = nullptr,
                    bool keepWorldPlacement = false);
  SceneObject* Copy(const SceneObject& original, Vector3 position, Quaternion rotation,
                    SceneObject* parent = nullptr);
  static std::unique_ptr<SceneObject> CopyTree(const SceneObject& original);
  // The one place copies (of objects or templates) are named and adopted: the
  // copy's root is named after it plus "(Clone)", then adopted under `parent`
  // keeping its local placement, or placed at a world position and rotation.
  SceneObject* AdoptCopy(std::unique_ptr<SceneObject> copy, SceneObject* parent);
  SceneObject* AdoptCopy(std::unique_ptr<SceneObject> copy, SceneObject* parent, Vector3 position,
                         Quaternion rotation);

  // Deferred: completes at the end of the current frame (or at the end of the
  // first frame at or after now + delaySeconds). Until then the object is
  // present. An object of another scene is destroyed by its own scene.
  void Destroy(SceneObject* object, double delaySeconds = 0);
  void Destroy(Component* component, double delaySeconds = 0);

  RoutineScheduler& routines() { return routines_; }

  // Frame-loop steps (engine/host/frame_loop.cpp calls them in order).
  void RunStarts();
  void RunFixedCalls();
  void RunFrameCalls();
  void RunLateFrameCalls();
  void CompleteDestroys();
  void DeliverQuit();
  // Calls fn for every live behaviour in creation order.
  void ForEachBehaviour(const std::function<void(Behaviour&)>& fn);

 private:
  friend class SceneObject;
  friend class Behaviour;
  void Attach(SceneObject& object);
  // Files a tagged object under its tag (`retagged`: it may be filed already).
  void IndexTag(SceneObject& object, bool retagged);
  // Depth first over the active objects (roots in order); the first match.
  SceneObject* FirstActive(const std::function<bool(SceneObject&)>& match) const;
  // Creation (once), enable and start queueing of a behaviour that is now
  // active and enabled; and the reverse.
  void ActivateBehaviour(Behaviour& behaviour);
  void DeactivateBehaviour(Behaviour& behaviour);
  void Teardown(SceneObject& object);
  void Teardown(Component& component);
  void Compact();

  // The behaviours one stepped call goes to: those active and enabled that
  // override it, in creation order. A behaviour joins when it is activated
  // and leaves at the first run that finds it inactive or its hook empty, so
  // a frame costs nothing for behaviours that do nothing in it.
  struct CallEntry {
    std::uint64_t serial;
    Ref<Behaviour> behaviour;
    // Where the behaviour and its object were when listed (a behaviour keeps
    // its object): only asked for ahead of the call, never read through.
    const Behaviour* behaviourHint;
    const SceneObject* objectHint;
  };
  struct CallList {
    std::uint8_t hook = 0;
    std::vector<CallEntry> entries;  // by serial
    std::vector<CallEntry> pending;  // re-activated older ones, merged at the next run
  };
  void List(Behaviour& behaviour);
  static void MergePending(CallList& list);
  void RunCalls(CallList& list, const char* name, void (Behaviour::*hook)());

  std::vector<std::unique_ptr<SceneObject>> roots_;
  // The objects of each tag, so a tag search never walks the scene. Entries
  // of destroyed or re-tagged objects are dropped when a search meets them,
  // or when the list has doubled since it was last cleaned: a tag nobody
  // searches (every shot's effect) does not grow for the whole fight.
  struct TagList {
    std::vector<Ref<SceneObject>> objects;
    bool sorted = true;        // by serial (creation order)
    std::size_t cleanAt = 64;  // size at which adding cleans the list first
  };
  void DropStale(TagList& list, std::string_view tag) const;
  mutable std::map<std::string, TagList, std::less<>> tagged_;
  std::vector<Ref<Behaviour>> behaviours_;  // creation order
  CallList fixedCalls_;
  CallList frameCalls_;
  CallList lateCalls_;
  std::vector<Ref<Behaviour>> pendingStarts_;
  struct DelayedDestroy {
    double due;
    std::uint64_t asked;  // the order it was asked in
    Ref<SceneObject> object;
    Ref<Component> component;
  };
  // A heap, soonest due on top: a frame looks at the ones due, not at all of
  // them (every shot waits a few seconds in it).
  static bool LaterDue(const DelayedDestroy& a, const DelayedDestroy& b) {
    return a.due > b.due || (a.due == b.due && a.asked > b.asked);
  }
  std::vector<DelayedDestroy> delayed_;
  std::uint64_t nextAsked_ = 0;
  std::vector<DelayedDestroy> dueNow_;  // this frame's due ones, kept to reuse its memory
  std::vector<Ref<SceneObject>> destroyObjects_;
  std::vector<Ref<Component>> destroyComponents_;
  std::uint64_t nextSerial_ = 1;
  RoutineScheduler routines_;
  bool dirty_ = false;
  std::size_t compactedSize_ = 0;  // behaviours_ after the last compaction
};

// Shorthands: the object's own scene destroys it (the current scene for one
// that is in no scene).
inline void Destroy(SceneObject* object, double delaySeconds = 0) {
  if (!object) return;
  (object->scene() ? *object->scene() : Scene::Current()).Destroy(object, delaySeconds);
}
inline void Destroy(Component* component, double delaySeconds = 0) {
  if (!component) return;
  Scene* own = component->attached() ? component->object().scene() : nullptr;
  (own ? *own : Scene::Current()).Destroy(component, delaySeconds);
}

}  // namespace eng
