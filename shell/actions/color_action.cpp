#include "shell/actions/color_action.h"

namespace aero {

std::unique_ptr<ColorAction> ColorAction::CreateTo(eng::Ref<eng::UiGraphic> target,
                                                   eng::Color endColor, float duration) {
  auto action = std::make_unique<ColorAction>(target);
  action->Configure(true, endColor, duration);
  return action;
}

}  // namespace aero
