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

struct RoutineScheduler::Entry {
  std::uint64_t id = 0;
  std::uint64_t parent = 0;  // the routine that started it as a nested wait
  Ref<Behaviour> owner;
  const Behaviour* ownerKey = nullptr;  // the owner as started, for the live counts
  std::string ownerName;
  Routine::Handle handle;
  RoutineState state = RoutineState::Waiting;
  bool ended() const { return state == RoutineState::Done || state == RoutineState::Stopped; }
  // Being resumed now (stopping it then only marks it; it ends at its next wait).
  bool resuming() const {
    return state == RoutineState::Running || state == RoutineState::Stopping;
  }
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
  auto entry = std::make_unique<Entry>();
  entry->id = nextId_++;
  entry->owner = Ref<Behaviour>(&owner);
  entry->ownerKey = &owner;
  ++liveByOwner_[&owner];
  entry->ownerName = owner.object().name();
  entry->handle = handle;
  Entry* raw = entry.get();
  entries_.push_back(std::move(entry));
  ids_.push_back(raw->id);
  Run(*raw);
  if (raw->ended()) return {};
  return RoutineHandle{raw->id};
}

std::uint64_t RoutineScheduler::StartNested(Routine&& routine) {
  if (running_.empty()) {
    Log::Error("nested routine awaited outside a running routine");
    return 0;
  }
  const std::uint64_t parent = running_.back()->id;
  Behaviour* owner = running_.back()->owner.get();
  if (!owner) return 0;
  const std::uint64_t id = Start(*owner, std::move(routine)).id;
  if (Entry* child = Find(id)) child->parent = parent;
  return id;
}

void RoutineScheduler::Run(Entry& entry) {
  entry.state = RoutineState::Running;
  running_.push_back(&entry);
  RoutineScheduler* outer = std::exchange(Resuming(), this);
  entry.handle.resume();
  Resuming() = outer;
  running_.pop_back();
  if (entry.handle.done()) {
    if (std::exception_ptr error = entry.handle.promise().error) {
      GuardedCall("routine of " + entry.ownerName + " failed: ",
                  [&] { std::rethrow_exception(error); });
    }
    // Finishing may run destructors that compact the entries: ids first.
    const std::uint64_t id = entry.id, parent = entry.parent;
    Finish(entry, RoutineState::Done);
    ResumeParentOf(id, parent);
  } else if (entry.state == RoutineState::Stopping) {
    Finish(entry, RoutineState::Stopped);
  } else {
    entry.state = RoutineState::Waiting;
  }
}

void RoutineScheduler::ResumeParentOf(std::uint64_t childId, std::uint64_t parentId) {
  // Only the routine that started it can wait on it.
  Entry* parent = Find(parentId);
  if (!parent || parent->state != RoutineState::Waiting) return;
  const detail::WaitState& w = parent->handle.promise().wait;
  if (w.kind != WaitKind::Nested || w.nested != childId) return;
  // Never in the frame the wait began (the next routine step sees it then).
  if (w.frame < Time::FrameCount() && OwnerReady(*parent)) Run(*parent);
}

void RoutineScheduler::Finish(Entry& entry, RoutineState end) {
  if (entry.ended()) return;
  entry.state = end;
  if (auto live = liveByOwner_.find(entry.ownerKey); live != liveByOwner_.end()) {
    if (--live->second == 0) liveByOwner_.erase(live);
  }
  Routine::Handle handle = std::exchange(entry.handle, {});
  if (!handle) return;
  // The nested routine it waits on goes first: its frame may refer to the
  // waiting one's.
  if (const detail::WaitState& w = handle.promise().wait; w.kind == WaitKind::Nested) {
    if (Entry* nested = Find(w.nested)) StopEntry(*nested);
  }
  // Destroying the frame releases what the routine holds (requests, messages).
  handle.destroy();
}

RoutineScheduler::Entry* RoutineScheduler::Find(std::uint64_t id) const {
  if (id == 0) return nullptr;
  // Entries are appended with rising ids and compaction keeps their order.
  const auto at = std::lower_bound(ids_.begin(), ids_.end(), id);
  if (at == ids_.end() || *at != id) return nullptr;
  Entry* e = entries_[std::size_t(at - ids_.begin())].get();
  return e->ended() ? nullptr : e;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  if (Entry* entry = Find(handle.id)) StopEntry(*entry);
}

void RoutineScheduler::StopEntry(Entry& entry) {
  if (entry.ended()) return;
  if (entry.resuming()) {
    entry.state = RoutineState::Stopping;
  } else {
    Finish(entry, RoutineState::Stopped);
  }
}

void RoutineScheduler::StopAllOf(const Behaviour* owner) {
  // Most destroyed behaviours own no routine and no delayed call.
  const bool ownsRoutines = liveByOwner_.contains(owner);
  if (!ownsRoutines) {
    if (!calls_.empty()) {
      std::erase_if(calls_, [owner](const Call& c) { return c.owner.get() == owner; });
    }
    return;
  }
  // Index loop: finishing a frame may start or stop other routines.
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = *entries_[i];
    if (e.owner.get() == owner) StopEntry(e);
  }
  std::erase_if(calls_, [owner](const Call& c) { return c.owner.get() == owner; });
  if (stepDepth_ == 0 && running_.empty()) Compact();
}

void RoutineScheduler::StopAll() {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    StopEntry(*entries_[i]);
  }
  calls_.clear();
  if (stepDepth_ == 0 && running_.empty()) Compact();
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  return Find(handle.id) != nullptr;
}

std::size_t RoutineScheduler::RunningCount() const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->ended(); }));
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

bool RoutineScheduler::OwnerReady(Entry& entry) {
  Behaviour* owner = entry.owner.get();
  if (!owner || !owner->object().activeInTree()) {
    Finish(entry, RoutineState::Stopped);  // its owner is gone or inactive: it ends with it
    return false;
  }
  return owner->started();
}

bool RoutineScheduler::WaitOver(const Entry& entry) const {
  const detail::WaitState& w = entry.handle.promise().wait;
  if (w.frame >= Time::FrameCount()) return false;  // never in the frame the wait began
  switch (w.kind) {
    case WaitKind::None:
    case WaitKind::NextFrame:
      return true;
    case WaitKind::EndOfFrame:
      return false;
    case WaitKind::Seconds:
      return Time::Now() + kDueTolerance >= w.due;
    case WaitKind::Until:
      return !w.condition || w.condition();
    case WaitKind::Nested:
      return Find(w.nested) == nullptr;
    case WaitKind::Async:
      return !w.operation || w.operation->IsDone();
  }
  return true;
}

void RoutineScheduler::RunRoutineStep() {
  ++stepDepth_;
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
    Entry& e = *entries_[i];
    if (e.state != RoutineState::Waiting) continue;
    if (!OwnerReady(e)) continue;
    bool over = false;
    // The log line is built only on failure: this runs for every routine every frame.
    const bool checked = detail::Guard(
        [&] { over = WaitOver(e); },
        [&](std::string_view message) {
          Log::Error("routine of " + e.ownerName + " failed: " + std::string(message));
        });
    if (!checked) {
      Finish(e, RoutineState::Done);
      continue;
    }
    if (over) Run(e);
  }
  --stepDepth_;
  if (stepDepth_ == 0) Compact();
}

void RoutineScheduler::RunEndOfFrameStep() {
  ++stepDepth_;
  std::vector<std::uint64_t> snapshot;
  for (const auto& e : entries_) {
    if (!e->ended() && e->handle.promise().wait.kind == WaitKind::EndOfFrame) {
      snapshot.push_back(e->id);
    }
  }
  for (std::uint64_t id : snapshot) {
    Entry* e = Find(id);
    if (!e || e->state != RoutineState::Waiting ||
        e->handle.promise().wait.kind != WaitKind::EndOfFrame) {
      continue;
    }
    if (!OwnerReady(*e)) continue;
    Run(*e);
  }
  --stepDepth_;
  if (stepDepth_ == 0) Compact();
}

void RoutineScheduler::Compact() {
  std::erase_if(entries_, [](const auto& e) { return e->ended(); });
  ids_.resize(entries_.size());
  for (std::size_t i = 0; i < entries_.size(); ++i) ids_[i] = entries_[i]->id;
}

}  // namespace eng
