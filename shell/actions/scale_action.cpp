#include "shell/actions/scale_action.h"

namespace aero {

std::unique_ptr<ScaleAction> ScaleAction::CreateTo(eng::Ref<eng::SceneObject> target,
                                                   eng::Vector3 endScale, float duration) {
  auto action = std::make_unique<ScaleAction>(target);
  action->Configure(true, endScale, duration);
  return action;
}

}  // namespace aero
