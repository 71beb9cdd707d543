#include "engine/physics/physics_world.h"

#include <algorithm>
#include <memory>
#include <tuple>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/hook_call.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/host/frame_loop.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/live_set.h"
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
};
struct ContactHash {
  std::size_t operator()(const Contact& c) const {
    return std::hash<std::uint64_t>()(c.a * 0x9E3779B97F4A7C15ull ^ c.b);
  }
};

struct State {
  const FrameLoop* loop = nullptr;
  std::unordered_set<Contact, ContactHash> touching;  // pairs of sides touching last step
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

// How far each body moved in this step, by body key; sorted for look-ups.
class Moves {
 public:
  void Reserve(std::size_t n) { moves_.reserve(n); }
  void Add(std::uint64_t key, Vector3 move) { moves_.emplace_back(key, move); }
  void Seal() {
    std::sort(moves_.begin(), moves_.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
  }
  const Vector3* Find(std::uint64_t key) const {
    const auto at = std::lower_bound(moves_.begin(), moves_.end(), key,
                                     [](const auto& m, std::uint64_t k) { return m.first < k; });
    return at != moves_.end() && at->first == key ? &at->second : nullptr;
  }

 private:
  std::vector<std::pair<std::uint64_t, Vector3>> moves_;
};

Moves MoveBodies(const SceneMembers& members, float dt) {
  auto& bodies = detail::LiveSet<RigidBody>::Instance();
  bodies.Prune();
  Moves moved;
  moved.Reserve(bodies.items().size());
  for (const Ref<RigidBody>& ref : bodies.items()) {
    RigidBody* body = ref.get();
    if (!body || !body->attached() || !body->object().activeInTree()) continue;
    if (!members.Holds(body->object())) continue;
    body->ApplyMoveRotation();
    if (body->kinematic()) continue;
    const Vector3 move = body->velocity() * dt;
    Transform& t = body->transform();
    t.SetPosition(t.position() + move);
    moved.Add(Key(body->id()), move);
  }
  moved.Seal();
  return moved;
}

std::vector<Proxy> PlaceColliders(const SceneMembers& members, const Moves& moved) {
  auto& colliders = detail::LiveSet<BoxCollider>::Instance();
  colliders.Prune();
  std::vector<Proxy> proxies;
  proxies.reserve(colliders.items().size());
  for (const Ref<BoxCollider>& ref : colliders.items()) {
    BoxCollider* c = ref.get();
    if (!c || !c->enabled() || !c->attached() || c->destroyRequested()) continue;
    SceneObject& object = c->object();
    if (!object.activeInTree() || !members.Holds(object)) continue;
    Proxy p;
    const Transform& t = object.transform();
    const Vector3 half = Vector3::Scale(t.worldScale(), c->size()) * 0.5f;
    p.box = OrientedBox::Make(t.PointToWorld(c->center()), t.rotation(), half);
    if (RigidBody* body = object.FindUpward<RigidBody>()) {
      p.side = &body->object();
      p.moving = true;
      if (const Vector3* move = moved.Find(Key(body->id()))) p.move = *move;
    } else {
      p.side = &object;
    }
    const Vector3 e = p.box.BoundsHalf();
    const Vector3 start = p.box.center - p.move;
    p.low = {std::min(start.x, p.box.center.x) - e.x, std::min(start.y, p.box.center.y) - e.y,
             std::min(start.z, p.box.center.z) - e.z};
    p.high = {std::max(start.x, p.box.center.x) + e.x, std::max(start.y, p.box.center.y) + e.y,
              std::max(start.z, p.box.center.z) + e.z};
    proxies.push_back(p);
  }
  return proxies;
}

float Along(Vector3 v, int axis) {
  return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

bool BoundsMeet(const Proxy& a, const Proxy& b) {
  return a.low.x <= b.high.x && b.low.x <= a.high.x && a.low.y <= b.high.y && b.low.y <= a.high.y &&
         a.low.z <= b.high.z && b.low.z <= a.high.z;
}

// Sort and sweep along the axis where the boxes spread most; calls fn(i, j)
// for each pair whose step bounds meet, i < j in proxy order.
template <class Fn>
void CandidatePairs(const std::vector<Proxy>& proxies, Fn&& fn) {
  if (proxies.size() < 2) return;
  int axis = 0;
  float widest = -1;
  for (int k = 0; k < 3; ++k) {
    float lo = Along(proxies[0].low, k), hi = Along(proxies[0].high, k);
    for (const Proxy& p : proxies) {
      lo = std::min(lo, Along(p.low, k));
      hi = std::max(hi, Along(p.high, k));
    }
    if (hi - lo > widest) {
      widest = hi - lo;
      axis = k;
    }
  }
  std::vector<std::size_t> order(proxies.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
    return Along(proxies[x].low, axis) < Along(proxies[y].low, axis);
  });
  // Each box against the ones that start within its extent along the axis.
  for (std::size_t n = 0; n < order.size(); ++n) {
    const Proxy& p = proxies[order[n]];
    const float high = Along(p.high, axis);
    for (std::size_t m = n + 1; m < order.size(); ++m) {
      const Proxy& q = proxies[order[m]];
      if (Along(q.low, axis) > high) break;
      if (BoundsMeet(p, q)) fn(std::min(order[n], order[m]), std::max(order[n], order[m]));
    }
  }
}

struct Enter {
  Ref<SceneObject> a, b;
  std::size_t first, second;  // proxy indices that met, for a stable order
};

void Deliver(SceneObject* to, SceneObject& other) {
  Collision collision{Ref<SceneObject>(&other), other.tag(), other.name()};
  std::vector<Ref<Behaviour>> behaviours;
  for (Behaviour* b : to->GetAll<Behaviour>()) behaviours.emplace_back(b);
  for (const Ref<Behaviour>& ref : behaviours) {
    Behaviour* b = ref.get();
    if (!b || b->destroyRequested() || !b->enabledInTree()) continue;
    detail::CallHook(b->TypeName(), "OnCollide", [&] { b->OnCollide(collision); });
  }
}

void Step(State& state, Scene& scene) {
  const SceneMembers members(scene);
  const auto moved = MoveBodies(members, static_cast<float>(Time::FixedStep()));
  const std::vector<Proxy> proxies = PlaceColliders(members, moved);

  std::unordered_set<Contact, ContactHash> touching;
  std::vector<Enter> enters;
  CandidatePairs(proxies, [&](std::size_t i, std::size_t j) {
    const Proxy& p = proxies[i];
    const Proxy& q = proxies[j];
    if (p.side == q.side || (!p.moving && !q.moving)) return;
    Contact c{Key(p.side->id()), Key(q.side->id())};
    if (c.a > c.b) std::swap(c.a, c.b);
    if (touching.count(c)) return;
    if (!BoxesMeetWhileMoving(p.box, p.move, q.box, q.move)) return;
    touching.insert(c);
    if (!state.touching.count(c)) enters.push_back({p.side, q.side, i, j});
  });
  state.touching = std::move(touching);

  std::sort(enters.begin(), enters.end(), [](const Enter& x, const Enter& y) {
    return std::tie(x.first, x.second) < std::tie(y.first, y.second);
  });
  for (const Enter& e : enters) {
    // Either side may be gone or switched off by an earlier call.
    if (SceneObject* a = e.a.get(); a && a->activeInTree()) {
      if (SceneObject* b = e.b.get()) Deliver(a, *b);
    }
    if (SceneObject* b = e.b.get(); b && b->activeInTree()) {
      if (SceneObject* a = e.a.get()) Deliver(b, *a);
    }
  }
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
