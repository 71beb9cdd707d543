#pragma once
// Base of every scripted component. The hooks below are no-ops; the frame
// loop (engine/host/frame_loop.h) calls them in this order:
//
//   OnCreate          once, when the behaviour first joins an active tree
//                     (at Add, or at the first activation after it)
//   OnActivated       after OnCreate and whenever it becomes active and enabled
//   OnStart           the start call: once, in the start step of the next frame,
//                     in creation order, before its first fixed call, per-frame
//                     call or routine resume
//   OnFixedStep       the fixed call: once per fixed step (0..n per frame)
//   OnFrame           the per-frame call: once per frame, in creation order
//   OnLateFrame       the late per-frame call: once per frame after routines resumed
//   OnDeactivated     when it stops being active and enabled (also before destroy)
//   OnRemoved         when its destruction completes (end of frame)
//   OnCollide  collision enter: its object's collider starts touching another
//   OnQuit            the quit call: once, after the last frame, when the app quits
//
// Routines belong to their behaviour: they end when it is destroyed or its
// object is deactivated, and their frames are destroyed then.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/collision.h"
#include "engine/core/component.h"
#include "engine/routine/routine.h"

namespace eng {

class Scene;

class Behaviour : public Component {
 public:
  Behaviour() = default;
  ~Behaviour() override = default;

  virtual void OnCreate() {}
  virtual void OnActivated() {}
  virtual void OnStart() {}
  // The base versions of the three stepped calls mark the hook as empty, and
  // the scene stops calling it: an override must not call these.
  virtual void OnFixedStep() { emptyHooks_ |= kFixedHook; }
  virtual void OnFrame() { emptyHooks_ |= kFrameHook; }
  virtual void OnLateFrame() { emptyHooks_ |= kLateHook; }
  virtual void OnDeactivated() {}
  virtual void OnRemoved() {}
  virtual void OnCollide(const Collision& /*collision*/) {}
  virtual void OnQuit() {}

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled and its object active in the tree.
  bool enabledInTree() const;
  bool started() const { return started_; }

  // A behaviour with nothing to do each frame for a while (a stopped effect)
  // leaves the scene's per-frame calls until it resumes them: the frame's
  // cost does not grow with the idle ones. Resumed during a frame's calls,
  // it is called that frame when it comes later in creation order.
  void PauseFrameCalls() { pausedHooks_ |= kFrameHook; }
  void ResumeFrameCalls();

  // Starts a routine owned by this behaviour; it runs at once up to its first wait.
  RoutineHandle StartRoutine(Routine routine);
  // Starts a routine registered under `name`; an unknown name is logged.
  RoutineHandle StartRoutine(std::string_view name);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();
  void RegisterRoutine(std::string name, std::function<Routine()> factory);

  // Methods callable by name: delayed calls and platform callbacks (one string
  // argument, empty when the caller has none).
  void RegisterMethod(std::string name, std::function<void(const std::string&)> method);
  // Calls the method registered under `name`; false when there is none.
  bool CallMethod(std::string_view name, const std::string& argument);
  // Calls the named method after `seconds` of engine time (at the first frame
  // at or after that time); an unknown name is logged now.
  void DelayCall(std::string_view name, double seconds);
  void CancelDelayedCall(std::string_view name);

 protected:
  Behaviour(const Behaviour& other) : Component(other), enabled_(other.enabled_) {}

 private:
  friend class Scene;
  friend class SceneObject;
  // The scene of its object (null while it is not in one).
  Scene* OwnScene() const;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool enableCalled_ = false;  // OnActivated ran and OnDeactivated has not since
  // The stepped calls, one bit each: which ones it does not override, and in
  // which of the scene's call lists it stands.
  static constexpr std::uint8_t kFixedHook = 1;
  static constexpr std::uint8_t kFrameHook = 2;
  static constexpr std::uint8_t kLateHook = 4;
  std::uint8_t emptyHooks_ = 0;
  std::uint8_t listedHooks_ = 0;
  std::uint8_t pausedHooks_ = 0;  // left for now: PauseFrameCalls
  // The hooks the scene does not call now.
  std::uint8_t unwantedHooks() const { return emptyHooks_ | pausedHooks_; }
  // Order of creation in its scene (OnCreate): start and per-frame calls follow it.
  std::uint64_t creationSerial_ = 0;
  // Routines and methods registered by name. Few behaviours have any, so
  // they sit out of line: the fields read by every frame's calls (these and
  // a derived class's own) then share the object's first cache lines.
  struct ByName {
    std::map<std::string, std::function<Routine()>, std::less<>> routines;
    std::map<std::string, std::function<void(const std::string&)>, std::less<>> methods;
  };
  ByName& ByNameOrNew();
  std::unique_ptr<ByName> byName_;
};

}  // namespace eng
