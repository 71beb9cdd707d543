#include "engine/routine/routine_scheduler.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <system_error>

#include "engine/core/behaviour.h"
#include "engine/core/hook_call.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/math/scalar.h"

namespace eng {

// What a frame's pass reads for every routine, in one cache line: the wait
// as it began is copied from the routine's frame each time it suspends (a
// wait begins only while its routine runs), so waits for a frame or for
// seconds are checked without touching the frame.
struct RoutineScheduler::Entry {
  std::uint64_t id = 0;
  Ref<Behaviour> owner;
  // The owner and its object as started, only read ahead (never followed).
  const Behaviour* ownerHint = nullptr;
  const SceneObject* objectHint = nullptr;
  Routine::Handle handle;
  long long waitFrame = 0;  // the frame in which its wait began
  double due = 0;           // seconds waits: when it ends
  WaitKind wait = WaitKind::None;
  RoutineState state = RoutineState::Waiting;
  bool ended() const { return state == RoutineState::Done || state == RoutineState::Stopped; }
  // Being resumed now (stopping it then only marks it; it ends at its next wait).
  bool resuming() const {
    return state == RoutineState::Running || state == RoutineState::Stopping;
  }
  void KeepWait(const detail::WaitState& w) {
    wait = w.kind;
    waitFrame = w.frame;
    due = w.due;
  }
};

struct RoutineScheduler::Cold {
  std::string ownerName;
  std::uint64_t parent = 0;      // the routine that started it as a nested wait
  std::size_t parentAt = kNone;  // the parent's index, kept up to date by compaction
};

// Routines not yet ended of the owner whose object id has this index and
// version.
struct RoutineScheduler::LiveCount {
  std::uint32_t version = 0;
  int count = 0;
};

struct RoutineScheduler::Call {
  Ref<Behaviour> owner;
  std::string name;
  double due = 0;
  long long frame = 0;
};

namespace {
// The scheduler resuming a routine right now: a nested routine joins the
// scheduler of the routine that awaits it, whichever scene is current.
RoutineScheduler*& Resuming() {
  static RoutineScheduler* resuming = nullptr;
  return resuming;
}
}  // namespace

namespace detail {

void BeginWait(WaitState& wait, WaitKind kind) {
  wait.kind = kind;
  wait.frame = Time::FrameCount();
  wait.start = Time::Now();
  wait.due = wait.start;
  wait.condition = nullptr;
  wait.nested = 0;
  wait.operation = nullptr;
}

std::uint64_t StartNested(Routine&& routine) {
  if (RoutineScheduler* scheduler = Resuming()) return scheduler->StartNested(std::move(routine));
  Log::Error("nested routine awaited outside a running routine");
  return 0;
}

}  // namespace detail

bool Routine::NestedAwaiter::await_ready() {
  const std::uint64_t id = detail::StartNested(std::move(*child));
  if (id == 0) return true;
  detail::BeginWait(parent->wait, WaitKind::Nested);
  parent->wait.nested = id;
  return false;
}

WaitSeconds::WaitSeconds(float s) : seconds(math::AsDecimal(s)) {}

RoutineScheduler::RoutineScheduler() = default;

RoutineScheduler::~RoutineScheduler() {
  StopAll();
}

RoutineScheduler& RoutineScheduler::Current() {
  return Scene::Current().routines();
}

RoutineHandle RoutineScheduler::Start(Behaviour& owner, Routine routine) {
  Routine::Handle handle = routine.Release();
  if (!handle) return {};
  const std::size_t index = Launch(owner, handle);
  return index == kNone ? RoutineHandle{} : RoutineHandle{entries_[index].id};
}

std::size_t RoutineScheduler::Launch(Behaviour& owner, Routine::Handle handle) {
  Entry entry;
  entry.id = nextId_++;
  entry.owner = Ref<Behaviour>(&owner);
  entry.ownerHint = &owner;
  entry.objectHint = &owner.object();
  entry.handle = handle;
  if (const ObjectId id = owner.id(); id.version != 0) {
    if (id.index >= liveBySlot_.size()) liveBySlot_.resize(id.index + 1);
    LiveCount& live = liveBySlot_[id.index];
    // A slot of an owner since retired counts for the new one from zero.
    if (live.version != id.version) live = {id.version, 0};
    ++live.count;
  }
  entries_.push_back(entry);
  ids_.push_back(entry.id);
  cold_.push_back({owner.object().name()});
  // Its first run may end it, and releasing its frame may stop other
  // routines: the entries keep their places until it is known whether it
  // ended.
  const std::size_t index = entries_.size() - 1;
  ++holdPlaces_;
  Run(index);
  --holdPlaces_;
  return entries_[index].ended() ? kNone : index;
}

std::uint64_t RoutineScheduler::StartNested(Routine&& routine) {
  if (running_.empty()) {
    Log::Error("nested routine awaited outside a running routine");
    return 0;
  }
  const std::size_t parentAt = running_.back();
  const std::uint64_t parentId = entries_[parentAt].id;
  Behaviour* owner = entries_[parentAt].owner.get();
  if (!owner) return 0;
  Routine::Handle handle = routine.Release();
  if (!handle) return 0;
  const std::size_t child = Launch(*owner, handle);
  if (child == kNone) return 0;
  cold_[child].parent = parentId;
  cold_[child].parentAt = parentAt;
  return entries_[child].id;
}

void RoutineScheduler::Run(std::size_t index) {
  entries_[index].state = RoutineState::Running;
  const Routine::Handle handle = entries_[index].handle;
  running_.push_back(index);
  RoutineScheduler* outer = std::exchange(Resuming(), this);
  handle.resume();
  Resuming() = outer;
  running_.pop_back();
  // While it ran, routines it started may have grown the array: no entry
  // moved in it, but references into it are stale.
  if (handle.done()) {
    if (std::exception_ptr error = handle.promise().error) {
      GuardedCall("routine of " + cold_[index].ownerName + " failed: ",
                  [&] { std::rethrow_exception(error); });
    }
    // Finishing may run destructors that start or stop routines: ids first.
    const std::uint64_t id = entries_[index].id;
    const std::uint64_t parent = cold_[index].parent;
    const std::size_t parentAt = cold_[index].parentAt;
    Finish(index, RoutineState::Done);
    ResumeParentOf(id, parent, parentAt);
  } else if (Entry& entry = entries_[index]; entry.state == RoutineState::Stopping) {
    Finish(index, RoutineState::Stopped);
  } else {
    entry.state = RoutineState::Waiting;
    entry.KeepWait(handle.promise().wait);
  }
}

void RoutineScheduler::ResumeParentOf(std::uint64_t childId, std::uint64_t parentId,
                                      std::size_t parentAt) {
  // Only the routine that started it can wait on it.
  const std::size_t parent = Find(parentId, parentAt);
  if (parent == kNone || entries_[parent].state != RoutineState::Waiting) return;
  const detail::WaitState& w = entries_[parent].handle.promise().wait;
  if (w.kind != WaitKind::Nested || w.nested != childId) return;
  // Never in the frame the wait began (the next routine step sees it then).
  if (w.frame < Time::FrameCount() && OwnerReady(parent)) Run(parent);
}

void RoutineScheduler::Finish(std::size_t index, RoutineState end) {
  Entry& entry = entries_[index];
  if (entry.ended()) return;
  entry.state = end;
  ++endedEntries_;
  if (const ObjectId id = entry.owner.id(); id.version != 0 && id.index < liveBySlot_.size()) {
    LiveCount& live = liveBySlot_[id.index];
    if (live.version == id.version && live.count > 0) --live.count;
  }
  const Routine::Handle handle = std::exchange(entry.handle, {});
  if (!handle) return;
  // The nested routine it waits on goes first: its frame may refer to the
  // waiting one's.
  if (const detail::WaitState& w = handle.promise().wait; w.kind == WaitKind::Nested) {
    if (const std::size_t nested = Find(w.nested); nested != kNone) StopEntry(nested);
  }
  // Destroying the frame releases what the routine holds (requests, messages).
  handle.destroy();
}

std::size_t RoutineScheduler::Find(std::uint64_t id) const {
  if (id == 0) return kNone;
  // Entries are appended with rising ids and compaction keeps their order.
  const auto at = std::lower_bound(ids_.begin(), ids_.end(), id);
  if (at == ids_.end() || *at != id) return kNone;
  const auto index = static_cast<std::size_t>(at - ids_.begin());
  return entries_[index].ended() ? kNone : index;
}

std::size_t RoutineScheduler::Find(std::uint64_t id, std::size_t hint) const {
  if (id != 0 && hint < ids_.size() && ids_[hint] == id) {
    return entries_[hint].ended() ? kNone : hint;
  }
  return Find(id);
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  if (const std::size_t index = Find(handle.id); index != kNone) StopEntry(index);
}

void RoutineScheduler::StopEntry(std::size_t index) {
  Entry& entry = entries_[index];
  if (entry.ended()) return;
  if (entry.resuming()) {
    entry.state = RoutineState::Stopping;
  } else {
    Finish(index, RoutineState::Stopped);
  }
}

void RoutineScheduler::StopAllOf(const Behaviour* owner) {
  // Most destroyed behaviours own no routine and no delayed call.
  const ObjectId id = owner ? owner->id() : ObjectId{};
  const bool ownsRoutines = id.version != 0 && id.index < liveBySlot_.size() &&
                            liveBySlot_[id.index].version == id.version &&
                            liveBySlot_[id.index].count > 0;
  if (!ownsRoutines) {
    if (!calls_.empty()) {
      std::erase_if(calls_, [owner](const Call& c) { return c.owner.get() == owner; });
    }
    return;
  }
  // Index loop: finishing a frame may start or stop other routines (the
  // entries keep their places meanwhile, so none is skipped).
  ++holdPlaces_;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].owner.get() == owner) StopEntry(i);
  }
  --holdPlaces_;
  std::erase_if(calls_, [owner](const Call& c) { return c.owner.get() == owner; });
  CompactIfIdle();
}

void RoutineScheduler::StopAll() {
  ++holdPlaces_;
  for (std::size_t i = 0; i < entries_.size(); ++i) StopEntry(i);
  --holdPlaces_;
  calls_.clear();
  CompactIfIdle();
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  return Find(handle.id) != kNone;
}

std::size_t RoutineScheduler::RunningCount() const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.ended(); }));
}

void RoutineScheduler::DelayCall(Behaviour& owner, std::string name, double seconds) {
  calls_.push_back(
      {Ref<Behaviour>(&owner), std::move(name), Time::Now() + seconds, Time::FrameCount()});
}

void RoutineScheduler::CancelDelayedCall(const Behaviour* owner, std::string_view name) {
  std::erase_if(calls_, [&](const Call& c) {
    return c.owner.get() == owner && (name.empty() || c.name == name);
  });
}

bool RoutineScheduler::OwnerReady(std::size_t index) {
  Behaviour* owner = entries_[index].owner.get();
  if (!owner || !owner->object().activeInTree()) {
    Finish(index, RoutineState::Stopped);  // its owner is gone or inactive: it ends with it
    return false;
  }
  return owner->started();
}

bool RoutineScheduler::WaitOver(std::size_t index) const {
  const Entry& entry = entries_[index];
  if (entry.waitFrame >= Time::FrameCount()) return false;  // never in the frame the wait began
  switch (entry.wait) {
    case WaitKind::None:
    case WaitKind::NextFrame:
      return true;
    case WaitKind::EndOfFrame:
      return false;
    case WaitKind::Seconds:
      return Time::Now() + kDueTolerance >= entry.due;
    case WaitKind::Until: {
      const detail::WaitState& w = entry.handle.promise().wait;
      return !w.condition || w.condition();
    }
    case WaitKind::Nested:
      return Find(entry.handle.promise().wait.nested) == kNone;
    case WaitKind::Async: {
      const detail::WaitState& w = entry.handle.promise().wait;
      return !w.operation || w.operation->IsDone();
    }
  }
  return true;
}

namespace {
// How many entries ahead a frame's pass asks for the memory it will read.
constexpr std::size_t kReadAhead = 8;
}  // namespace

void RoutineScheduler::RunRoutineStep() {
  ++holdPlaces_;
  const long long frame = Time::FrameCount();
  const double now = Time::Now();
  for (std::size_t i = 0; i < calls_.size();) {
    if (calls_[i].frame < frame && now + kDueTolerance >= calls_[i].due) {
      Call call = std::move(calls_[i]);
      calls_.erase(calls_.begin() + static_cast<std::ptrdiff_t>(i));
      if (Behaviour* owner = call.owner.get(); owner && owner->enabledInTree()) {
        owner->CallMethod(call.name, "");
      }
    } else {
      ++i;
    }
  }
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // The owner and its object are read for every routine, the frame for
    // every one resumed: ask for them early (a stale pointer is only a hint).
    if (i + kReadAhead < count) {
      const Entry& ahead = entries_[i + kReadAhead];
      if (ahead.state == RoutineState::Waiting) {
        __builtin_prefetch(ahead.ownerHint);
        __builtin_prefetch(ahead.objectHint);
        if (ahead.wait == WaitKind::NextFrame) __builtin_prefetch(ahead.handle.address());
      }
    }
    if (entries_[i].state != RoutineState::Waiting) continue;
    if (!OwnerReady(i)) continue;
    bool over = false;
    switch (entries_[i].wait) {
      case WaitKind::None:
      case WaitKind::NextFrame:
      case WaitKind::EndOfFrame:
      case WaitKind::Seconds:
        over = WaitOver(i);  // nothing of the routine's own runs
        break;
      default: {
        // The log line is built only on failure: this runs for every routine every frame.
        const bool checked = detail::Guard(
            [&] { over = WaitOver(i); },
            [&](std::string_view message) {
              Log::Error("routine of " + cold_[i].ownerName + " failed: " + std::string(message));
            });
        if (!checked) {
          Finish(i, RoutineState::Done);
          continue;
        }
      }
    }
    if (over) Run(i);
  }
  --holdPlaces_;
  CompactIfIdle();
}

void RoutineScheduler::RunEndOfFrameStep() {
  ++holdPlaces_;
  std::vector<std::uint64_t> snapshot;
  for (const Entry& e : entries_) {
    if (e.ended()) continue;
    // A waiting routine's wait is the one kept; one being resumed may be
    // beginning another.
    const WaitKind wait = e.state == RoutineState::Waiting ? e.wait : e.handle.promise().wait.kind;
    if (wait == WaitKind::EndOfFrame) snapshot.push_back(e.id);
  }
  for (std::uint64_t id : snapshot) {
    const std::size_t index = Find(id);
    if (index == kNone || entries_[index].state != RoutineState::Waiting ||
        entries_[index].wait != WaitKind::EndOfFrame) {
      continue;
    }
    if (!OwnerReady(index)) continue;
    Run(index);
  }
  --holdPlaces_;
  CompactIfIdle();
}

void RoutineScheduler::CompactIfIdle() {
  if (holdPlaces_ == 0 && running_.empty() && endedEntries_ > 0) Compact();
}

void RoutineScheduler::Compact() {
  moves_.resize(entries_.size());
  std::size_t kept = 0;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].ended()) {
      moves_[i] = kNone;
      continue;
    }
    moves_[i] = kept;
    Cold& cold = cold_[i];
    // A parent is older, so it sits before its child: its move is known.
    if (cold.parentAt != kNone) cold.parentAt = cold.parentAt < i ? moves_[cold.parentAt] : kNone;
    if (kept != i) {
      entries_[kept] = entries_[i];
      ids_[kept] = ids_[i];
      cold_[kept] = std::move(cold);
    }
    ++kept;
  }
  entries_.resize(kept);
  ids_.resize(kept);
  cold_.resize(kept);
  endedEntries_ = 0;
}

}  // namespace eng
