#pragma once
// Every live instance of one component type, in creation order, so the
// physics step finds its bodies and colliders without walking the scene.
// Weak handles: a destroyed instance reads as empty and is pruned. Main thread
// only.
#include <cstddef>
#include <vector>

#include "engine/core/object.h"

namespace eng::detail {

template <class T>
class LiveSet {
 public:
  static LiveSet& Instance() {
    static LiveSet set;
    return set;
  }
  void Add(T* item) {
    items_.push_back(Ref<T>(item));
    if (items_.size() >= 2 * prunedSize_ + 64) Prune();
  }
  // Drops destroyed instances; keeps the order of the rest.
  void Prune() {
    std::erase_if(items_, [](const Ref<T>& r) { return !r; });
    prunedSize_ = items_.size();
  }
  const std::vector<Ref<T>>& items() const { return items_; }

 private:
  std::vector<Ref<T>> items_;
  std::size_t prunedSize_ = 0;
};

}  // namespace eng::detail
