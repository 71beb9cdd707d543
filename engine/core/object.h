#pragma once
// Identity of engine objects (scene objects and components) and the weak
// handle `Ref<T>` that every non-owning reference uses. A Ref reads as empty
// once the object's destruction has completed; ids are never reused.
// Main thread only.
#include <cstdint>
#include <type_traits>
#include <vector>

namespace eng {

struct ObjectId {
  std::uint32_t index = 0;
  std::uint32_t version = 0;  // 0 = no object
  friend bool operator==(ObjectId, ObjectId) = default;
};

class Object {
 public:
  Object();
  // A copy is a new object with its own identity.
  Object(const Object&);
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  ObjectId id() const { return id_; }
  // True until the object is retired (its destruction completed).
  bool alive() const { return id_.version != 0; }

 protected:
  // Makes every Ref to this object read as empty. Called by the scene when a
  // destruction completes, before the object is freed; idempotent.
  void Retire();
  friend class Scene;
  friend class SceneObject;

 private:
  ObjectId id_;
};

namespace detail {

// Slot table: index + version handles; a freed slot bumps its version so old
// handles never match again. Here so that every handle's look-up is inline.
struct ObjectSlot {
  Object* object = nullptr;
  std::uint32_t version = 1;
};
struct ObjectRegistry {
  std::vector<ObjectSlot> slots{ObjectSlot{}};  // slot 0 is never used
  std::vector<std::uint32_t> free;
};

inline ObjectRegistry& TheObjectRegistry() {
  static ObjectRegistry registry;
  return registry;
}

inline Object* LookupObject(ObjectId id) {
  if (id.version == 0) return nullptr;
  const ObjectRegistry& r = TheObjectRegistry();
  if (id.index >= r.slots.size()) return nullptr;
  const ObjectSlot& slot = r.slots[id.index];
  return slot.version == id.version ? slot.object : nullptr;
}

// Asks for the slot a look-up of `id` reads, ahead of the look-up (only a
// hint; it reads nothing).
inline void PrefetchObjectSlot(ObjectId id) {
  const ObjectRegistry& r = TheObjectRegistry();
  if (id.index < r.slots.size()) __builtin_prefetch(r.slots.data() + id.index);
}

}  // namespace detail

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : id_(object ? object->id() : ObjectId{}) {}  // NOLINT: implicit by design
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : id_(other.id()) {}  // NOLINT

  // The object, or nullptr once it is destroyed.
  T* get() const { return static_cast<T*>(detail::LookupObject(id_)); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { id_ = {}; }
  ObjectId id() const { return id_; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  ObjectId id_;
};

// A Ref to a base viewed as a derived type; empty on a type mismatch.
template <class T, class U>
Ref<T> RefCast(const Ref<U>& ref) {
  return Ref<T>(dynamic_cast<T*>(ref.get()));
}

}  // namespace eng
