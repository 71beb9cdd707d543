/*
 * Connects template data to the stick and camera components and builds the camera rig in code.
 * Each registered property pairs a name with a setter that reads the JSON value into one field, so
 * the name strings are the format templates are written in. The rig builder works apart from that
 * and needs no template.
 */
#include "battle/stick_types.h"

#include <stdexcept>
#include <string>

#include "battle/virtual_control.h"
#include "battle/virtual_control_mgr.h"
#include "engine/assets/component_registry.h"
#include "engine/render/camera.h"
#include "shell/effects/motion_blur_effect.h"

namespace aero {
namespace {

void RegisterFollowCamRig(eng::ComponentRegistry& registry) {
  auto rig = registry.Register<FollowCamRig>(FollowCamRig::kTypeName);
  // Shortens the float properties to a name and a member pointer. The inner setter copies that
  // pointer and holds no reference to this function's locals, so it may be kept after the function
  // returns.
  auto number = [&rig](const char* name, float FollowCamRig::*field) {
    rig.Property(name, [field](FollowCamRig& r, const eng::Json& v) {
      r.*field = eng::TemplateValue::ReadFloat(v);
    });
  };
  number("m_MoveSpeed", &FollowCamRig::m_MoveSpeed);
  number("m_TurnSpeed", &FollowCamRig::m_TurnSpeed);
  number("m_RollSpeed", &FollowCamRig::m_RollSpeed);
  number("m_SpinTurnLimit", &FollowCamRig::m_SpinTurnLimit);
  number("m_TargetVelocityLowerLimit", &FollowCamRig::m_TargetVelocityLowerLimit);
  number("m_SmoothTurnTime", &FollowCamRig::m_SmoothTurnTime);
  number("YDistance", &FollowCamRig::YDistance);
  number("ZDistance", &FollowCamRig::ZDistance);
  number("XDistance", &FollowCamRig::XDistance);
  number("CTDistance", &FollowCamRig::CTDistance);
  rig.Property("m_FollowVelocity",
               [](FollowCamRig& r, const eng::Json& v) {
                 r.m_FollowVelocity = eng::TemplateValue::ReadBool(v);
               })
      .Property("m_FollowTilt",
                [](FollowCamRig& r, const eng::Json& v) {
                  r.m_FollowTilt = eng::TemplateValue::ReadBool(v);
                })
      .Property("updateType", [](FollowCamRig& r, const eng::Json& v) {
        const std::string name = eng::TemplateValue::ReadString(v);
        if (name == "fixed") {
          r.updateType = TargetFollowRig::UpdateType::FixedStep;
        } else if (name == "late") {
          r.updateType = TargetFollowRig::UpdateType::LateFrame;
        } else {
          // An unknown name stops the load with an exception instead of leaving the default in
          // place; only "fixed" and "late" are accepted, in exactly this spelling.
          throw std::runtime_error("unknown update type " + v.dump());
        }
      });
}

}  // namespace

void RegisterStickAndCameraTypes() {
  eng::ComponentRegistry& registry = eng::ComponentRegistry::Instance();
  registry.Register<VirtualControl>(VirtualControl::kTypeName)
      .Property("MinLongDwonTime", [](VirtualControl& c, const eng::Json& v) {
        c.MinLongDwonTime = eng::TemplateValue::ReadFloat(v);
      });
  registry.Register<VirtualControlMgr>(VirtualControlMgr::kTypeName)
      .Property("MinLongDwonTime", [](VirtualControlMgr& c, const eng::Json& v) {
        c.MinLongDwonTime = eng::TemplateValue::ReadFloat(v);
      });
  RegisterFollowCamRig(registry);
}

eng::Ref<FollowCamRig> BuildCameraRig(eng::Scene& scene) {
  eng::SceneObject* rig = scene.Create(kCameraRigName);
  eng::SceneObject* pivot = scene.Create(TargetFollowRig::kPivotChild, rig);
  // The name and the parent must together match TargetFollowRig::kCameraChild, "Pivot/Camera", or
  // the rig won't find its camera.
  eng::SceneObject* cameraObject = scene.Create("Camera", pivot);
  cameraObject->Add<eng::Camera>()->depth = kRigCameraDepth;
  // The battle camera blurs fast motion a little.
  cameraObject->Add<effect::MotionBlurEffect>();
  // Added last, because the rig looks up its pivot and camera when it is created; added before the
  // children, it would find neither.
  return rig->Add<FollowCamRig>();
}

}  // namespace aero
