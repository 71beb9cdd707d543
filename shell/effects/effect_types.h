#pragma once
// Makes the UI effects usable in templates: "HeadDraw", "DrawTrangle",
// "MotionBlurEffect", "DemoAnimation", and the rigid body and renderer types
// their templates use. Calling it again does no harm.
namespace aero {

void RegisterEffectTypes();

}  // namespace aero
