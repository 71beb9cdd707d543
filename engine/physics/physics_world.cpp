#include "engine/physics/physics_world.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/hook_call.h"
#include "engine/core/live_set.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/host/frame_loop.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/oriented_box.h"
#include "engine/physics/rigid_body.h"

namespace eng {
namespace {

std::uint64_t Key(ObjectId id) {
  return (std::uint64_t(id.index) << 32) | id.version;
}

// One enabled collider of an active object, placed for this step.
struct Proxy {
  OrientedBox box;
  Vector3 move;  // displacement of its body in this step
  SceneObject* side = nullptr;
  bool moving = false;  // belongs to a rigid body
  Vector3 low, high;    // world bounds of the box over the whole step
};

struct Contact {
  std::uint64_t a = 0, b = 0;  // side keys, a < b
  friend bool operator==(const Contact&, const Contact&) = default;
  friend auto operator<=>(const Contact&, const Contact&) = default;
};

// Candidate pairs in sweep order: the start of each box along the axis and
// its proxy index packed in one integer, ordered as (start, index) are (see
// SweepKey), so the sort compares plain integers.
using SweepKey = std::uint64_t;

// Float order as unsigned order: negatives flipped whole, positives above
// them; both zeros count as one, as they compare equal.
std::uint32_t OrderedBits(float v) {
  if (v == 0.0f) v = 0.0f;
  std::uint32_t u;
  std::memcpy(&u, &v, sizeof u);
  return (u & 0x80000000u) ? ~u : (u | 0x80000000u);
}

SweepKey MakeSweepKey(float low, std::uint32_t proxy) {
  return (SweepKey(OrderedBits(low)) << 32) | proxy;
}
std::uint32_t SweepProxy(SweepKey key) {
  return static_cast<std::uint32_t>(key);
}

// A box's step bounds in sweep order, the sweep axis first: the walk over the
// boxes that start within one's extent reads these one after another rather
// than the proxies all over their list.
struct SweptBounds {
  float low[3], high[3];  // [0] along the sweep axis
  std::uint32_t proxy;
};

// Sorts keys made in proxy order, as a plain sort of the integers would. Many
// keys go through a radix sort on the start's bytes, lowest first: it is
// stable and its input is in proxy order, so equal starts keep that order;
// a byte all keys share (the sign and exponent, mostly) needs no pass.
void SortSweep(std::vector<SweepKey>& keys, std::vector<SweepKey>& scratch) {
  const std::size_t n = keys.size();
  if (n < 64) {
    std::sort(keys.begin(), keys.end());
    return;
  }
  scratch.resize(n);
  for (int shift = 32; shift < 64; shift += 8) {
    std::size_t count[256] = {};
    for (const SweepKey k : keys) ++count[(k >> shift) & 0xFF];
    if (count[(keys[0] >> shift) & 0xFF] == n) continue;
    std::size_t at = 0;
    for (std::size_t& c : count) {
      const std::size_t here = c;
      c = at;
      at += here;
    }
    for (const SweepKey k : keys) scratch[count[(k >> shift) & 0xFF]++] = k;
    keys.swap(scratch);
  }
}

struct Enter {
  Ref<SceneObject> a, b;
  std::size_t first, second;  // proxy indices that met, for a stable order
};

// A pair of colliders of two sides that touch in this step: its sides, the
// proxies and the order the sweep found it in (the first found stands for
// its pair of sides).
struct Met {
  Contact sides;
  std::uint32_t found;
  std::uint32_t first, second;  // proxy indices, first < second
};

struct State {
  const FrameLoop* loop = nullptr;
  std::vector<Contact> touching;  // pairs of sides touching last step, in order
  // Working lists of a step, kept so a step allocates nothing once warm.
  std::vector<Contact> nextTouching;
  std::vector<Met> met;
  std::vector<Proxy> proxies;
  std::vector<SweepKey> sweep, sweepScratch;
  std::vector<SweptBounds> swept;
  std::vector<Enter> enters;
};

std::weak_ptr<State>& CurrentState() {
  static std::weak_ptr<State> state;
  return state;
}

// The scene a live object belongs to: the one its tree was attached to
// (tree operations keep every object of a tree in its root's scene).
class SceneMembers {
 public:
  explicit SceneMembers(const Scene& scene) : scene_(&scene) {}
  bool Holds(const SceneObject& object) const { return object.scene() == scene_; }

 private:
  const Scene* scene_;
};

}  // namespace

// The step's own record on each body.
namespace detail {
struct BodyStep {
  static void SetMove(RigidBody& body, Vector3 move) { body.stepMove_ = move; }
  static Vector3 Move(const RigidBody& body) { return body.stepMove_; }
};

// The body a collider belongs to, as FindUpward finds it. One on the
// collider's own object (the usual case) is kept while that object's
// component list stands, so the list is not read at each step.
struct ColliderStep {
  static const RigidBody* Body(BoxCollider& collider) {
    const SceneObject& object = collider.object();
    if (collider.body_ && collider.bodyStamp_ == object.componentsStamp()) return collider.body_;
    collider.body_ = nullptr;
    const RigidBody* body = object.FindUpward<RigidBody>();
    if (body && &body->object() == &object) {
      collider.body_ = body;
      collider.bodyStamp_ = object.componentsStamp();
    }
    return body;
  }
};
}  // namespace detail

namespace {

// Bodies and colliders sit all over the heap and the step reads a few bytes
// of each and of its object: reading ahead hides most of that latency. Items
// a few places on are fetched together with their objects (as the set last
// noted them, so neither waits on the other); `fn` sees each live item in
// order, as a plain walk would. What the step reads is the first line of a
// body or a collider (each starts a line) and the first `ObjectLines` of an
// object: moving a body reads its flags, parents and position, all on the
// first; placing a box reads its rotation and scale too.
template <int ObjectLines, class T, class Fn>
void ForEachLive(detail::LiveSet<T>& set, Fn&& fn) {
  static_assert(alignof(T) >= 64 && alignof(SceneObject) >= 64);
  constexpr std::size_t kAhead = 8;
  const std::vector<T*>& items = set.items();
  const std::size_t count = items.size();
  for (std::size_t n = 0; n < count; ++n) {
    if (n + kAhead < count) {
      if (const T* ahead = items[n + kAhead]) {
        __builtin_prefetch(ahead);
        if (const SceneObject* object = set.objectHint(n + kAhead)) {
          __builtin_prefetch(object);
          if constexpr (ObjectLines > 1) {
            __builtin_prefetch(reinterpret_cast<const char*>(object) + 64);
          }
        }
      }
    }
    // A retired instance (its destruction under way) counts as gone, as its
    // handles read.
    if (T* item = items[n]; item && item->alive()) {
      if (!set.objectHint(n) && item->attached()) set.NoteObject(n, &item->object());
      fn(*item);
    }
  }
}

// The world placement of the last parent asked for, kept while nothing above
// it moves: the bullets under one list share their parent's.
class ParentPlacement {
 public:
  const WorldPlacement& Of(const Transform& parent) {
    if (&parent != parent_) {
      placement_ = parent.world();
      parent_ = &parent;
    }
    return placement_;
  }
  // Drops the kept placement when `object` moved or turned and is the kept
  // parent or above it (a walk up a few objects the step just read).
  void Moved(const SceneObject& object) {
    if (!parent_) return;
    for (const SceneObject* o = &parent_->object(); o; o = o->parent()) {
      if (o == &object) {
        parent_ = nullptr;
        return;
      }
    }
  }

 private:
  const Transform* parent_ = nullptr;
  WorldPlacement placement_;
};

// Every body active in the scene takes its rotation target and moves; each
// records how far it moved, which the colliders below it read next.
void MoveBodies(const SceneMembers& members, float dt) {
  auto& bodies = detail::LiveSet<RigidBody>::Instance();
  ParentPlacement parents;
  ForEachLive<1>(bodies, [&](RigidBody& body) {
    if (!body.attached() || !body.object().activeInTree()) return;
    SceneObject& object = body.object();
    if (!members.Holds(object)) return;
    body.ApplyMoveRotation();
    if (body.kinematic()) {
      detail::BodyStep::SetMove(body, Vector3());
    } else {
      const Vector3 move = body.velocity() * dt;
      if (const SceneObject* parent = object.parent()) {
        object.transform().TranslateUnder(parents.Of(parent->transform()), move);
      } else {
        object.transform().Translate(move, Space::World);
      }
      detail::BodyStep::SetMove(body, move);
    }
    parents.Moved(object);
  });
  bodies.PruneIfSparse();
}

// A body found up the tree of an active collider is active in the same scene,
// so the step just moved it and its record is this step's. Nothing moves
// while the colliders are placed, so a parent's placement holds throughout.
void PlaceColliders(const SceneMembers& members, std::vector<Proxy>& proxies) {
  auto& colliders = detail::LiveSet<BoxCollider>::Instance();
  proxies.clear();
  ParentPlacement parents;
  ForEachLive<2>(colliders, [&](BoxCollider& collider) {
    const BoxCollider* c = &collider;
    if (!c->enabled() || !c->attached() || c->destroyRequested()) return;
    SceneObject& object = c->object();
    if (!object.activeInTree() || !members.Holds(object)) return;
    // Built in one go rather than cleared first and filled in.
    const SceneObject* parent = object.parent();
    const WorldPlacement world =
        parent ? object.transform().WorldUnder(parents.Of(parent->transform()))
               : object.transform().world();
    const Vector3 half = Vector3::Scale(world.scale, c->size()) * 0.5f;
    const Vector3 center =
        world.position + world.rotation * Vector3::Scale(world.scale, c->center());
    const OrientedBox box = OrientedBox::Make(center, world.rotation, half);
    SceneObject* side = &object;
    bool moving = false;
    Vector3 move;
    if (const RigidBody* body = detail::ColliderStep::Body(collider)) {
      side = &body->object();
      moving = true;
      move = detail::BodyStep::Move(*body);
    }
    const Vector3 e = box.BoundsHalf();
    const Vector3 start = box.center - move;
    const Vector3 low{std::min(start.x, box.center.x) - e.x, std::min(start.y, box.center.y) - e.y,
                      std::min(start.z, box.center.z) - e.z};
    const Vector3 high{std::max(start.x, box.center.x) + e.x, std::max(start.y, box.center.y) + e.y,
                       std::max(start.z, box.center.z) + e.z};
    proxies.push_back({box, move, side, moving, low, high});
  });
  colliders.PruneIfSparse();
}

float Along(Vector3 v, int axis) {
  return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

// All six tests are made, with no early way out: which boxes meet follows no
// pattern the processor could guess, and a wrong guess costs more than the
// tests.
bool BoundsMeet(const SweptBounds& a, const SweptBounds& b) {
  return (a.low[0] <= b.high[0]) & (b.low[0] <= a.high[0]) & (a.low[1] <= b.high[1]) &
         (b.low[1] <= a.high[1]) & (a.low[2] <= b.high[2]) & (b.low[2] <= a.high[2]);
}

// Sort and sweep along the axis where the boxes spread most; calls fn(i, j)
// for each pair whose step bounds meet, i < j in proxy order.
template <class Fn>
void CandidatePairs(const std::vector<Proxy>& proxies, std::vector<SweepKey>& sweep,
                    std::vector<SweepKey>& scratch, std::vector<SweptBounds>& swept, Fn&& fn) {
  if (proxies.size() < 2) return;
  // The spread along all three axes in one walk over the boxes.
  Vector3 lo = proxies[0].low, hi = proxies[0].high;
  for (const Proxy& p : proxies) {
    lo = {std::min(lo.x, p.low.x), std::min(lo.y, p.low.y), std::min(lo.z, p.low.z)};
    hi = {std::max(hi.x, p.high.x), std::max(hi.y, p.high.y), std::max(hi.z, p.high.z)};
  }
  int axis = 0;
  float widest = -1;
  for (int k = 0; k < 3; ++k) {
    if (Along(hi, k) - Along(lo, k) > widest) {
      widest = Along(hi, k) - Along(lo, k);
      axis = k;
    }
  }
  sweep.clear();
  for (std::size_t i = 0; i < proxies.size(); ++i) {
    sweep.push_back(MakeSweepKey(Along(proxies[i].low, axis), static_cast<std::uint32_t>(i)));
  }
  // Equal starts keep proxy order, so the pairs come in a fixed order.
  SortSweep(sweep, scratch);
  const int second = (axis + 1) % 3, third = (axis + 2) % 3;
  swept.clear();
  for (const SweepKey key : sweep) {
    const std::uint32_t i = SweepProxy(key);
    const Proxy& p = proxies[i];
    swept.push_back({{Along(p.low, axis), Along(p.low, second), Along(p.low, third)},
                     {Along(p.high, axis), Along(p.high, second), Along(p.high, third)},
                     i});
  }
  // Each box against the ones that start within its extent along the axis.
  const std::size_t count = swept.size();
  for (std::size_t n = 0; n < count; ++n) {
    const SweptBounds& p = swept[n];
    for (std::size_t m = n + 1; m < count; ++m) {
      const SweptBounds& q = swept[m];
      if (q.low[0] > p.high[0]) break;
      if (BoundsMeet(p, q)) fn(std::min(p.proxy, q.proxy), std::max(p.proxy, q.proxy));
    }
  }
}

// Handles to an object's behaviours, taken before any of them is called (the
// calls may add or remove components). An aircraft has a handful: those stay
// on the stack, so a contact allocates no list.
class BehaviourSnapshot {
 public:
  explicit BehaviourSnapshot(const SceneObject& object) {
    for (const ComponentSlot& c : object.components()) {
      if (!detail::TypeIs<Behaviour>(c.type(), c.get())) continue;
      const Ref<Behaviour> ref(static_cast<Behaviour*>(c.get()));
      if (count_ < kInline) {
        inline_[count_] = ref;
      } else {
        more_.push_back(ref);
      }
      ++count_;
    }
  }
  std::size_t size() const { return count_; }
  const Ref<Behaviour>& operator[](std::size_t i) const {
    return i < kInline ? inline_[i] : more_[i - kInline];
  }

 private:
  static constexpr std::size_t kInline = 12;
  std::array<Ref<Behaviour>, kInline> inline_;
  std::vector<Ref<Behaviour>> more_;
  std::size_t count_ = 0;
};

void Deliver(SceneObject* to, SceneObject& other) {
  const BehaviourSnapshot behaviours(*to);
  if (behaviours.size() == 0) return;  // a bullet's side: nobody to tell
  Collision collision{Ref<SceneObject>(&other), other.tag(), other.name()};
  for (std::size_t i = 0; i < behaviours.size(); ++i) {
    Behaviour* b = behaviours[i].get();
    if (!b || b->destroyRequested() || !b->enabledInTree()) continue;
    detail::CallHook(b->TypeName(), "OnCollide", [&] { b->OnCollide(collision); });
  }
}

void Step(State& state, Scene& scene) {
  const SceneMembers members(scene);
  MoveBodies(members, static_cast<float>(Time::FixedStep()));
  std::vector<Proxy>& proxies = state.proxies;
  PlaceColliders(members, proxies);

  std::vector<Met>& met = state.met;
  met.clear();
  CandidatePairs(proxies, state.sweep, state.sweepScratch, state.swept,
                 [&](std::size_t i, std::size_t j) {
                   const Proxy& p = proxies[i];
                   const Proxy& q = proxies[j];
                   if (p.side == q.side || (!p.moving && !q.moving)) return;
                   if (!BoxesMeetWhileMoving(p.box, p.move, q.box, q.move)) return;
                   Contact c{Key(p.side->id()), Key(q.side->id())};
                   if (c.a > c.b) std::swap(c.a, c.b);
                   met.push_back({c, static_cast<std::uint32_t>(met.size()),
                                  static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j)});
                 });
  // Each pair of sides once, as first found; in order, to be matched against
  // last step's pairs in one walk. A few pairs touch at a time: sorted lists
  // cost less than sets that allocate per pair.
  std::sort(met.begin(), met.end(), [](const Met& x, const Met& y) {
    return std::tie(x.sides, x.found) < std::tie(y.sides, y.found);
  });
  std::vector<Contact>& touching = state.nextTouching;
  touching.clear();
  std::vector<Enter>& enters = state.enters;
  enters.clear();
  auto before = state.touching.cbegin();
  for (const Met& m : met) {
    if (!touching.empty() && touching.back() == m.sides) continue;
    touching.push_back(m.sides);
    while (before != state.touching.cend() && *before < m.sides) ++before;
    if (before == state.touching.cend() || !(*before == m.sides)) {
      enters.push_back({proxies[m.first].side, proxies[m.second].side, m.first, m.second});
    }
  }
  std::swap(state.touching, touching);

  if (enters.empty()) return;
  // The calls may end the loop and this state with it: from here on the step
  // uses only its own list, kept between steps outside the state (a step run
  // from inside a call finds it taken and makes its own).
  static std::vector<Enter> spare;
  std::vector<Enter> delivering = std::move(spare);
  delivering.clear();
  delivering.swap(enters);
  std::sort(delivering.begin(), delivering.end(), [](const Enter& x, const Enter& y) {
    return std::tie(x.first, x.second) < std::tie(y.first, y.second);
  });
  for (const Enter& e : delivering) {
    // Either side may be gone or switched off by an earlier call.
    if (SceneObject* a = e.a.get(); a && a->activeInTree()) {
      if (SceneObject* b = e.b.get()) Deliver(a, *b);
    }
    if (SceneObject* b = e.b.get(); b && b->activeInTree()) {
      if (SceneObject* a = e.a.get()) Deliver(b, *a);
    }
  }
  delivering.clear();
  spare = std::move(delivering);
}

}  // namespace

void PhysicsWorld::Install(FrameLoop& loop) {
  RegisterPhysicsComponents();
  if (auto current = CurrentState().lock(); current && current->loop == &loop) return;
  auto state = std::make_shared<State>();
  state->loop = &loop;
  CurrentState() = state;
  loop.AddHook(FramePhase::FixedStep, [state, &loop] { Step(*state, loop.scene()); });
}

bool PhysicsWorld::Installed() {
  return !CurrentState().expired();
}

}  // namespace eng
