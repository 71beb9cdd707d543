#pragma once
// Makes the press helpers usable in templates: "LongMouseDown" (property
// "MinLongDownCheckTime"), "OnClickMgr" (property "OnClickEffect_UI", a path
// below its object) and "ButtonHandle". Safe to call more than once.
namespace aero {

void RegisterPressHelperTypes();

}  // namespace aero
