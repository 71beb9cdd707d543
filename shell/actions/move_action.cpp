#include "shell/actions/move_action.h"

namespace aero {

std::unique_ptr<MoveAction> MoveAction::CreateTo(eng::Ref<eng::SceneObject> target,
                                                 eng::Vector3 endPosition, float duration) {
  auto action = std::make_unique<MoveAction>(target);
  action->Configure(true, endPosition, duration);
  return action;
}

std::unique_ptr<MoveAction> MoveAction::CreateBy(eng::Ref<eng::SceneObject> target,
                                                 eng::Vector3 velocity, float duration) {
  auto action = std::make_unique<MoveAction>(target);
  action->Configure(false, velocity, duration);
  return action;
}

}  // namespace aero
