#pragma once
// Owns every started routine and the delayed calls by name, and resumes them
// in the frame loop's routine step and end-of-frame step. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/routine/routine.h"

namespace eng {

class Behaviour;

class RoutineScheduler {
 public:
  RoutineScheduler();
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // The scheduler of the current scene.
  static RoutineScheduler& Current();

  // Takes the routine and runs it at once up to its first wait. Returns an
  // empty handle when it finished in that first run.
  RoutineHandle Start(Behaviour& owner, Routine routine);
  // Stops the routine and the nested routine it waits on (and so on down);
  // nothing for a routine that has ended.
  void Stop(RoutineHandle handle);
  void StopAllOf(const Behaviour* owner);
  void StopAll();
  // True until the routine is Done or Stopped.
  bool IsRunning(RoutineHandle handle) const;
  std::size_t RunningCount() const;

  void DelayCall(Behaviour& owner, std::string name, double seconds);
  void CancelDelayedCall(const Behaviour* owner, std::string_view name);

  // Frame loop step 7: due delayed calls, then every routine whose wait is over
  // (next frame, seconds, condition, nested routine, asynchronous request).
  void RunRoutineStep();
  // Frame loop step 10: routines waiting for the end of the frame, from a
  // snapshot taken first (one that starts waiting now resumes next frame).
  void RunEndOfFrameStep();

  // Used by nested waits: starts `routine` under the routine being run.
  std::uint64_t StartNested(Routine&& routine);

 private:
  struct Entry;
  struct Cold;
  struct Call;
  struct LiveCount;
  // Entries live by value in one array, so a frame's pass over them reads
  // memory in order. An index stays valid while the entries keep their
  // places (see CompactIfIdle), but a reference does not survive anything
  // that can run a routine or a destructor: a start may grow the array.
  void Run(std::size_t index);
  // Adds the routine and runs it up to its first wait: its index, or kNone
  // when it ended in that run.
  std::size_t Launch(Behaviour& owner, Routine::Handle handle);
  // Ends a routine now, or marks one being resumed to end at its next wait.
  void StopEntry(std::size_t index);
  // Ends it as `end` (Done or Stopped): stops the nested routine it waits on,
  // then destroys its frame. Nothing for one already ended.
  void Finish(std::size_t index, RoutineState end);
  // Resumes the routine `parentId` if it waits for `childId` to end, at once,
  // so a parent goes on in the step its nested routine ended in, not a frame
  // later. `parentAt` is where the parent was last seen.
  void ResumeParentOf(std::uint64_t childId, std::uint64_t parentId, std::size_t parentAt);
  // The wait of a waiting routine is over; may run its condition.
  bool WaitOver(std::size_t index) const;
  bool OwnerReady(std::size_t index);
  // Drops ended entries unless a step, a stop loop or a start is going over
  // the entries, or a routine is being resumed.
  void CompactIfIdle();
  void Compact();
  // The index of a routine not yet ended, or kNone.
  std::size_t Find(std::uint64_t id) const;
  // The same, trying the index where it was last seen first.
  std::size_t Find(std::uint64_t id, std::size_t hint) const;
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  std::vector<Entry> entries_;      // in id order
  std::vector<std::uint64_t> ids_;  // entries_[i].id, for Find
  std::vector<Cold> cold_;          // what entries_[i] needs only when it ends or fails
  // Routines not yet ended by owner, at the owner's object id index.
  std::vector<LiveCount> liveBySlot_;
  std::vector<std::size_t> moves_;  // Compact's old index to new one, kept for reuse
  std::vector<Call> calls_;
  std::vector<std::size_t> running_;  // stack of entries being run (nested starts)
  std::uint64_t nextId_ = 1;
  std::size_t endedEntries_ = 0;  // ended and not yet compacted away
  int holdPlaces_ = 0;            // > 0: entries keep their places
};

}  // namespace eng
