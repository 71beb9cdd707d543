#pragma once
// Every live instance of one component type, in creation order, so a walk
// over them every frame (the physics step's bodies and colliders) finds them
// without walking the scene. It is the instances' own index, like the object
// registry: each one enters in its constructor and leaves in its destructor,
// so an entry is never left pointing at freed memory and a walk reads each
// instance directly instead of through the registry. A left instance reads as
// empty until the next prune. Beside each instance it keeps the instance's
// object once a walk has noted it (a component's object never changes), so
// the walk can fetch an object ahead of reading its instance. Main thread only.
#include <cstddef>
#include <vector>

namespace eng {
class SceneObject;
}

namespace eng::detail {

// The place of an instance in its set; kept by the instance, written by the set.
struct LiveSlot {
  std::size_t index = 0;
};

template <class T>
class LiveSet {
 public:
  static LiveSet& Instance() {
    static LiveSet set;
    return set;
  }
  ~LiveSet() { closed = true; }

  // `slot` is the item's own record of its place.
  void Add(T* item, LiveSlot& slot) {
    slot.index = items_.size();
    items_.push_back(item);
    objects_.push_back(nullptr);
    if (items_.size() >= 2 * prunedSize_ + 64) Prune();
  }
  // Called from the item's destructor; instances that outlive the set (at
  // program exit) have nothing to leave.
  static void Remove(const LiveSlot& slot) {
    if (closed) return;
    LiveSet& set = Instance();
    set.items_[slot.index] = nullptr;
    ++set.left_;
  }
  // Drops left instances; keeps the order of the rest.
  void Prune() {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
      T* item = items_[i];
      if (!item) continue;
      Slot(*item).index = kept;
      objects_[kept] = objects_[i];
      items_[kept++] = item;
    }
    items_.resize(kept);
    objects_.resize(kept);
    prunedSize_ = kept;
    left_ = 0;
  }
  // Prunes once a quarter of the list has left: a walk passes a few empty
  // entries more cheaply than a prune rewrites every instance's place.
  void PruneIfSparse() {
    if (4 * left_ > items_.size()) Prune();
  }
  // Null where an instance has left.
  const std::vector<T*>& items() const { return items_; }
  // The object of the item at `index` as last noted (null before that); it
  // may be stale where the item has left.
  const SceneObject* objectHint(std::size_t index) const { return objects_[index]; }
  void NoteObject(std::size_t index, const SceneObject* object) { objects_[index] = object; }

 private:
  static LiveSlot& Slot(T& item) { return item.liveSlot_; }
  std::vector<T*> items_;
  std::vector<const SceneObject*> objects_;  // beside items_
  std::size_t prunedSize_ = 0;
  std::size_t left_ = 0;  // entries emptied since the last prune
  static inline constinit bool closed = false;
};

}  // namespace eng::detail
