/*
 * Enters AiControl and Radio in the shared component registry under their kTypeName strings.
 */
#include "battle/ai_types.h"

#include "battle/ai_control.h"
#include "battle/radio.h"
#include "engine/assets/component_registry.h"

namespace aero {

void RegisterAiTypes() {
  eng::ComponentRegistry::Instance().Register<AiControl>(AiControl::kTypeName);
  eng::ComponentRegistry::Instance().Register<Radio>(Radio::kTypeName);
}

}  // namespace aero
