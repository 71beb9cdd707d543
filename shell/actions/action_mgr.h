#pragma once
// The tween manager: the factories through which every action is made, and
// the runner that steps each running action once per frame, at the end of the
// frame (after rendering), with the frame time, until it is done.
//
//   auto fade = ActionMgr::MeanWhile(ActionMgr::ColorTo(icon, clear, 1),
//                                    ActionMgr::ColorTo(text, clear, 1));
//   fade->SetDelay(2);
//   fade->endCall.Add([line = eng::Ref<eng::SceneObject>(line)] { eng::Destroy(line.get()); });
//   if (ActionMgr::instance) ActionMgr::instance->RunAction(std::move(fade));
//
// One scene behaviour, alive for the whole run; `instance` is set when it is
// created and reads empty once it is destroyed. Each run action gets its own
// routine on the manager, which owns the action until it is done; the
// routines end (and free their actions) when the manager is destroyed.
// An exception from a step or an update callable is logged at error level
// and the action goes on. Main thread only.
#include <concepts>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/routine/routine.h"
#include "shell/actions/action_base.h"
#include "shell/actions/action_group.h"
#include "shell/actions/color_action.h"
#include "shell/actions/move_action.h"
#include "shell/actions/scale_action.h"

namespace aero {

// The routine that steps one running action.
using ActionStepRoutine = eng::Routine;

class ActionMgr : public eng::Behaviour {
 public:
  static inline eng::Ref<ActionMgr> instance;

  static constexpr const char* kTypeName = "ActionMgr";
  const char* TypeName() const override { return kTypeName; }

  // Factories. Durations in seconds; positions and scales are local (relative
  // to the parent; pixels on the UI canvas).
  static std::unique_ptr<MoveAction> MoveTo(eng::Ref<eng::SceneObject> node,
                                            eng::Vector3 endPosition, float duration) {
    return MoveAction::CreateTo(node, endPosition, duration);
  }
  // `velocity` is a change per second.
  static std::unique_ptr<MoveAction> MoveBy(eng::Ref<eng::SceneObject> node, eng::Vector3 velocity,
                                            float duration) {
    return MoveAction::CreateBy(node, velocity, duration);
  }
  static std::unique_ptr<ScaleAction> ScaleTo(eng::Ref<eng::SceneObject> node,
                                              eng::Vector3 endScale, float duration) {
    return ScaleAction::CreateTo(node, endScale, duration);
  }
  static std::unique_ptr<ColorAction> ColorTo(eng::Ref<eng::UiGraphic> graphic, eng::Color endColor,
                                              float duration) {
    return ColorAction::CreateTo(graphic, endColor, duration);
  }
  // Groups of any number of actions (possibly none), added in order.
  template <class... Actions>
  requires(std::derived_from<Actions, ActionBase>&&...) static std::unique_ptr<
      SequenceAction> Sequence(std::unique_ptr<Actions>... actions) {
    auto group = std::make_unique<SequenceAction>();
    (group->Add(std::move(actions)), ...);
    return group;
  }
  template <class... Actions>
  requires(std::derived_from<Actions, ActionBase>&&...) static std::unique_ptr<
      MeanWhileAction> MeanWhile(std::unique_ptr<Actions>... actions) {
    auto group = std::make_unique<MeanWhileAction>();
    (group->Add(std::move(actions)), ...);
    return group;
  }
  // The colour of four 0..255 channels, each divided by 255.
  static eng::Color ToColor4f(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }

  // Resets the action and runs it: its first step is at the end of this frame
  // (of the next one when called during the end-of-frame step). A missing
  // action is ignored. Build the action (delay, callbacks) before running it.
  void RunAction(std::unique_ptr<ActionBase> action);

  void OnCreate() override;
  void OnRemoved() override;

 private:
  static ActionStepRoutine ActionRoutine(std::unique_ptr<ActionBase> action);
};

}  // namespace aero
