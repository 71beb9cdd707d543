#include "shell/actions/action_mgr.h"

#include <exception>
#include <string>

#include "engine/core/hook_call.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace aero {

void ActionMgr::OnCreate() {
  instance = this;
}

void ActionMgr::OnRemoved() {
  if (instance.get() == this) instance.reset();
}

void ActionMgr::RunAction(std::unique_ptr<ActionBase> action) {
  if (!action) return;
  action->Reset();
  StartRoutine(ActionRoutine(std::move(action)));
}

ActionStepRoutine ActionMgr::ActionRoutine(std::unique_ptr<ActionBase> action) {
  while (!action->IsDone()) {
    co_await eng::EndOfFrame{};
    eng::GuardedCall("action step failed: ", [&] {
      action->Step(static_cast<float>(eng::Time::FrameTime()));
      if (!action->updateCall.empty() && action->IsRunning()) action->updateCall.DelayCall();
    });
  }
}

}  // namespace aero
