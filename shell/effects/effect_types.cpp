/*
 * Registers four component types for templates, each with setters that parse a JSON value and
 * apply it to the component. The two UI graphics take their shared properties from one helper,
 * then add their own.
 */
#include "shell/effects/effect_types.h"

#include "engine/assets/component_registry.h"
#include "engine/assets/template_value.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render_components.h"
#include "shell/effects/demo_animation.h"
#include "shell/effects/draw_trangle.h"
#include "shell/effects/head_draw.h"
#include "shell/effects/motion_blur_effect.h"

namespace aero {
namespace {

using TV = eng::TemplateValue;
using eng::Json;

// T must offer SetEnabled and SetCatchesPointer; the builder comes by reference so the caller can
// go on adding properties.
template <class T>
void Graphic(eng::ComponentRegistry::TypeBuilder<T>& type) {
  type.Property("enabled", [](T& g, const Json& v) { g.SetEnabled(TV::ReadBool(v)); })
      .Property("catchesPointer",
                [](T& g, const Json& v) { g.SetCatchesPointer(TV::ReadBool(v)); });
}

}  // namespace

void RegisterEffectTypes() {
  // The effects' templates carry rigid bodies and renderers.
  eng::RegisterPhysicsComponents();
  eng::RegisterRenderComponents();
  auto& registry = eng::ComponentRegistry::Instance();

  auto head = registry.Register<HeadDraw>(HeadDraw::kTypeName);
  Graphic(head);
  // "color" goes through a setter, while "mainColor" is a plain field whose alpha the pulse
  // overwrites once started.
  head.Property("color", [](HeadDraw& h, const Json& v) { h.SetColor(TV::ReadColor(v)); })
      .Property("sprite", [](HeadDraw& h, const Json& v) { h.SetSprite(TV::ReadString(v)); })
      .Property("mainColor", [](HeadDraw& h, const Json& v) { h.mainColor = TV::ReadColor(v); });

  auto ring = registry.Register<DrawTrangle>(DrawTrangle::kTypeName);
  Graphic(ring);
  // The ring multiplies size.x by radiusRate once, at its start call, so values set later leave
  // the radius alone.
  ring.Property("size", [](DrawTrangle& r, const Json& v) { r.size = TV::ReadVector2(v); })
      .Property("color", [](DrawTrangle& r, const Json& v) { r.color = TV::ReadColor(v); })
      .Property("radiusRate",
                [](DrawTrangle& r, const Json& v) { r.radiusRate = TV::ReadFloat(v); });

  // "_blurSize" only writes the field; the effect hands it to its material on activation, so a
  // change while active waits for the next one.
  registry.Register<effect::MotionBlurEffect>(effect::MotionBlurEffect::kTypeName)
      .Property("enabled",
                [](effect::MotionBlurEffect& e, const Json& v) { e.SetEnabled(TV::ReadBool(v)); })
      .Property("_blurSize",
                [](effect::MotionBlurEffect& e, const Json& v) { e._blurSize = TV::ReadFloat(v); });

  // "speed" is the starting value, to which each frame adds 0.05.
  registry.Register<DemoAnimation>(DemoAnimation::kTypeName)
      .Property("enabled", [](DemoAnimation& d, const Json& v) { d.SetEnabled(TV::ReadBool(v)); })
      .Property("speed", [](DemoAnimation& d, const Json& v) { d.speed = TV::ReadFloat(v); });
}

}  // namespace aero
