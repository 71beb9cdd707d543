/*
 * Carries out the parts of Component and Behaviour that need the owning object or its scene:
 * switching on and off, running routines, and calling methods by name. Routines and delayed calls
 * are handed to the scene's routine list, which OwnScene finds, while the by-name tables stay with
 * the behaviour.
 */
#include "engine/core/behaviour.h"

#include "engine/core/hook_call.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

namespace eng {

Transform& Component::transform() const {
  return owner_->transform();
}

// A component counts as going away when its owner does; without an owner only its own flag
// decides.
bool Component::destroyRequested() const {
  return destroyRequested_ || (owner_ && owner_->destroyRequested());
}

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!attached()) return;  // applied when it joins its object
  SceneObject& o = object();
  if (!o.inScene() || !o.activeInTree()) return;
  if (enabled) {
    o.scene()->ActivateBehaviour(*this);
  } else if (enableCalled_) {
    // Cleared before the hook runs, so code inside OnDeactivated already sees the activation as
    // ended. A behaviour whose OnActivated never ran skips the hook.
    enableCalled_ = false;
    detail::CallHook(TypeName(), "OnDeactivated", [this] { OnDeactivated(); });
  }
}

Scene* Behaviour::OwnScene() const {
  return attached() ? object().scene() : nullptr;
}

void Behaviour::ResumeFrameCalls() {
  // Without a pause there is nothing to undo, and returning here keeps repeated calls from listing
  // the behaviour again.
  if (!(pausedHooks_ & kFrameHook)) return;
  // The complement is computed as an int, so the cast narrows it back to eight bits: ~2 becomes
  // 0xFD, which clears the frame bit alone.
  pausedHooks_ &= static_cast<std::uint8_t>(~kFrameHook);
  // Listed again as its activation would list it; not yet created in a
  // scene or inactive, it is listed then.
  if (Scene* scene = OwnScene(); scene && created_ && enabledInTree()) scene->List(*this);
}

// An enabled behaviour must be attached before this is called, because object() is then read.
bool Behaviour::enabledInTree() const {
  return enabled_ && object().activeInTree();
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
  if (!routine) return {};
  // Only the object's state is tested, not enabled_, so a disabled behaviour on an active object
  // can still start routines. The behaviour must already be attached.
  if (!object().inScene() || !object().activeInTree()) {
    Log::Error(std::string("routine not started: ") + object().name() + " is inactive");
    return {};
  }
  return object().scene()->routines().Start(*this, std::move(routine));
}

Behaviour::ByName& Behaviour::ByNameOrNew() {
  if (!byName_) byName_ = std::make_unique<ByName>();
  return *byName_;
}

RoutineHandle Behaviour::StartRoutine(std::string_view name) {
  if (byName_) {
    if (auto it = byName_->routines.find(name); it != byName_->routines.end()) {
      // The factory runs on each call, so every start by name gets a Routine of its own.
      return StartRoutine(it->second());
    }
  }
  Log::Error("routine not registered: " + std::string(name));
  return {};
}

void Behaviour::StopRoutine(RoutineHandle handle) {
  if (Scene* scene = OwnScene()) scene->routines().Stop(handle);
}

void Behaviour::StopAllRoutines() {
  if (Scene* scene = OwnScene()) scene->routines().StopAllOf(this);
}

void Behaviour::RegisterRoutine(std::string name, std::function<Routine()> factory) {
  ByNameOrNew().routines[std::move(name)] = std::move(factory);
}

void Behaviour::RegisterMethod(std::string name, std::function<void(const std::string&)> method) {
  ByNameOrNew().methods[std::move(name)] = std::move(method);
}

bool Behaviour::CallMethod(std::string_view name, const std::string& argument) {
  if (!byName_) return false;
  auto it = byName_->methods.find(name);
  if (it == byName_->methods.end()) return false;
  auto method = it->second;  // the method may re-register itself
  // The key's text stays valid even if the method registers others, since inserting into a
  // std::map moves no existing entry.
  detail::CallHook(TypeName(), it->first.c_str(), [&] { method(argument); });
  return true;
}

void Behaviour::DelayCall(std::string_view name, double seconds) {
  if (!byName_ || byName_->methods.find(name) == byName_->methods.end()) {
    Log::Error("delayed call of an unknown method: " + std::string(name));
    return;
  }
  // One not yet in a scene keeps its call in the current scene's list.
  Scene* scene = OwnScene();
  (scene ? *scene : Scene::Current()).routines().DelayCall(*this, std::string(name), seconds);
}

void Behaviour::CancelDelayedCall(std::string_view name) {
  // Follows DelayCall's choice of list: the behaviour's own scene, else the current one. With
  // neither, the call does nothing.
  if (Scene* scene = OwnScene()) {
    scene->routines().CancelDelayedCall(this, name);
  } else if (Scene* current = Scene::CurrentOrNull()) {
    current->routines().CancelDelayedCall(this, name);
  }
}

}  // namespace eng
