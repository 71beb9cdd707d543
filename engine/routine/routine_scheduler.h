#pragma once
// Owns every started routine and the delayed calls by name, and resumes them
// in the frame loop's routine step and end-of-frame step. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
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
  struct Call;
  void Run(Entry& entry);
  // Ends a routine now, or marks one being resumed to end at its next wait.
  void StopEntry(Entry& entry);
  // Ends it as `end` (Done or Stopped): stops the nested routine it waits on,
  // then destroys its frame. Nothing for one already ended.
  void Finish(Entry& entry, RoutineState end);
  // Resumes the routine `parentId` if it waits for `childId` to end, at once,
  // so a parent goes on in the step its nested routine ended in, not a frame
  // later.
  void ResumeParentOf(std::uint64_t childId, std::uint64_t parentId);
  bool WaitOver(const Entry& entry) const;
  bool OwnerReady(Entry& entry);
  void Compact();
  Entry* Find(std::uint64_t id) const;

  std::vector<std::unique_ptr<Entry>> entries_;  // in id order
  std::vector<std::uint64_t> ids_;               // entries_[i]->id, for Find
  // Routines not yet ended, by the owner they were started for.
  std::unordered_map<const Behaviour*, int> liveByOwner_;
  std::vector<Call> calls_;
  std::vector<Entry*> running_;  // stack of routines being run (nested starts)
  std::uint64_t nextId_ = 1;
  int stepDepth_ = 0;
};

}  // namespace eng
