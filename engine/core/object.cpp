#include "engine/core/object.h"

#include <vector>

namespace eng {
namespace {

struct Slot {
  Object* object = nullptr;
  std::uint32_t version = 1;
};

// Slot table: index + version handles; a freed slot bumps its version so old
// handles never match again.
struct Registry {
  std::vector<Slot> slots{Slot{}};  // slot 0 is never used
  std::vector<std::uint32_t> free;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

ObjectId Allocate(Object* object) {
  Registry& r = TheRegistry();
  std::uint32_t index;
  if (!r.free.empty()) {
    index = r.free.back();
    r.free.pop_back();
  } else {
    index = static_cast<std::uint32_t>(r.slots.size());
    r.slots.push_back(Slot{});
  }
  r.slots[index].object = object;
  return ObjectId{index, r.slots[index].version};
}

}  // namespace

Object::Object() : id_(Allocate(this)) {}
Object::Object(const Object&) : id_(Allocate(this)) {}
Object::~Object() {
  Retire();
}

void Object::Retire() {
  if (id_.version == 0) return;
  Registry& r = TheRegistry();
  Slot& slot = r.slots[id_.index];
  slot.object = nullptr;
  if (++slot.version == 0) slot.version = 1;
  r.free.push_back(id_.index);
  id_ = {};
}

namespace detail {
Object* LookupObject(ObjectId id) {
  if (id.version == 0) return nullptr;
  const Registry& r = TheRegistry();
  if (id.index >= r.slots.size()) return nullptr;
  const Slot& slot = r.slots[id.index];
  return slot.version == id.version ? slot.object : nullptr;
}
}  // namespace detail

}  // namespace eng
