#pragma once
// Every live instance of one component type, in creation order, so the
// physics step finds its bodies and colliders without walking the scene.
// It is the instances' own index, like the object registry: each one enters
// in its constructor and leaves in its destructor, so an entry is never left
// pointing at freed memory and the step reads each instance directly instead
// of through the registry. A left instance reads as empty until the next
// prune. Main thread only.
#include <cstddef>
#include <vector>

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
    if (items_.size() >= 2 * prunedSize_ + 64) Prune();
  }
  // Called from the item's destructor; instances that outlive the set (at
  // program exit) have nothing to leave.
  static void Remove(const LiveSlot& slot) {
    if (closed) return;
    Instance().items_[slot.index] = nullptr;
  }
  // Drops left instances; keeps the order of the rest.
  void Prune() {
    std::size_t kept = 0;
    for (T* item : items_) {
      if (!item) continue;
      Slot(*item).index = kept;
      items_[kept++] = item;
    }
    items_.resize(kept);
    prunedSize_ = kept;
  }
  // Null where an instance has left.
  const std::vector<T*>& items() const { return items_; }

 private:
  static LiveSlot& Slot(T& item) { return item.liveSlot_; }
  std::vector<T*> items_;
  std::size_t prunedSize_ = 0;
  static inline constinit bool closed = false;
};

}  // namespace eng::detail
