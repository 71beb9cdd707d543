/*
 * Registers three component types and binds template properties to functions that write into the
 * component.
 */
#include "shell/press_helper_types.h"

#include <string>

#include "engine/assets/component_registry.h"
#include "shell/button_handle.h"
#include "shell/long_mouse_down.h"
#include "shell/on_click_mgr.h"

namespace aero {

void RegisterPressHelperTypes() {
  eng::ComponentRegistry& registry = eng::ComponentRegistry::Instance();
  registry.Register<LongMouseDown>(LongMouseDown::kTypeName)
      .Property("MinLongDownCheckTime", [](LongMouseDown& c, const eng::Json& v) {
        c.MinLongDownCheckTime = eng::TemplateValue::ReadFloat(v);
      });
  registry.Register<OnClickMgr>(OnClickMgr::kTypeName)
      .Property("OnClickEffect_UI", [](OnClickMgr& c, const eng::Json& v) {
        // Only the path is stored here; OnClickMgr::OnStart looks the object up, so the property
        // has to be applied before that call.
        c.effectPath_ = eng::TemplateValue::ReadString(v);
      });
  registry.Register<ButtonHandle>(ButtonHandle::kTypeName);
}

}  // namespace aero
