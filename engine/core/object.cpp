/*
 * Gives every Object a registry slot when it is built and takes the slot back in Retire; freed
 * slots are handed out again, the last freed first.
 */
#include "engine/core/object.h"

#include <vector>

namespace eng {
namespace {

using Registry = detail::ObjectRegistry;

Registry& TheRegistry() {
  return detail::TheObjectRegistry();
}

ObjectId Allocate(Object* object) {
  Registry& r = TheRegistry();
  std::uint32_t index;
  if (!r.free.empty()) {
    index = r.free.back();
    r.free.pop_back();
  } else {
    index = static_cast<std::uint32_t>(r.slots.size());
    r.slots.push_back(detail::ObjectSlot{});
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
  detail::ObjectSlot& slot = r.slots[id_.index];
  slot.object = nullptr;
  // Version 0 means no object, so a counter that wraps from 4294967295 goes on to 1.
  if (++slot.version == 0) slot.version = 1;
  r.free.push_back(id_.index);
  id_ = {};
}

}  // namespace eng
