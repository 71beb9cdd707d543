/*
 * Each frame the input hook syncs the canvases and then plays the frame's input events, in order,
 * against one shared State. Press stores what a pointer landed on, and Move and Release look that
 * entry up by id, so a move or lift without a press does nothing. Targets come from the topmost
 * hit graphic, walking up its parents as far as the canvas, and Deliver calls the handlers found
 * there. Handlers may change the scene meanwhile, so objects are held as Ref and checked again
 * between calls.
 */
#include "engine/ui/ui_events.h"

#include <map>
#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/hook_call.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/host/frame_loop.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_graphic.h"
#include "engine/ui/ui_input_field.h"
#include "engine/ui/ui_layout_group.h"
#include "engine/ui/ui_selectable.h"

namespace eng {
namespace {

// An entry exists from press to release. `pressed` and `dragTarget` are looked up separately, so
// they can be the same object, two different ones, or null.
struct Pointer {
  Ref<SceneObject> pressed;
  Vector2 pressPosition;
  Vector2 position;
  Ref<SceneObject> dragTarget;  // where a drag of this press would go
  bool dragging = false;
};

struct State {
  const FrameLoop* loop = nullptr;
  std::map<int, Pointer> pointers;
  Ref<UiSelectable> selection;
};

// Weak, so this static does not keep the state alive once the loop's hook that owns it is gone.
std::weak_ptr<State>& CurrentState() {
  static std::weak_ptr<State> state;
  return state;
}

bool Eligible(const Component& c) {
  if (c.destroyRequested()) return false;
  const auto* b = dynamic_cast<const Behaviour*>(&c);
  return !b || b->enabledInTree();
}

template <class Handler = PointerHandler>
bool HasHandler(const SceneObject& o) {
  for (const auto& c : o.components()) {
    if (dynamic_cast<const Handler*>(c.get()) && Eligible(*c)) return true;
  }
  return false;
}

// The nearest object from `o` up to its canvas with an enabled handler of that kind.
template <class Handler>
SceneObject* HandlerAbove(SceneObject* o) {
  for (; o; o = o->parent()) {
    if (HasHandler<Handler>(*o)) return o;
    // Tested after the handler check, so the canvas object itself can still be the target.
    if (o->Get<UiCanvas>()) break;
  }
  return nullptr;
}

// Calls `fn` on every enabled handler of the object (snapshot first: a
// handler may add, remove or switch off components).
template <class Handler = PointerHandler, class Fn>
void Deliver(SceneObject& o, const char* event, Fn fn) {
  std::vector<Ref<Component>> targets;
  for (const auto& c : o.components()) {
    if (dynamic_cast<Handler*>(c.get()) && Eligible(*c)) targets.emplace_back(c.get());
  }
  // A handler may destroy the object itself, so `self` is tested before `o` is touched again.
  const Ref<SceneObject> self(&o);
  for (const auto& ref : targets) {
    Component* c = ref.get();
    if (!c || !self || !o.activeInTree() || !Eligible(*c)) continue;
    auto* handler = dynamic_cast<Handler*>(c);
    detail::CallHook(c->TypeName(), event, [&] { fn(*handler); });
  }
}

UiSelectable* InteractiveSelectable(const SceneObject* o) {
  if (!o) return nullptr;
  for (UiSelectable* s : o->GetAll<UiSelectable>()) {
    if (s->IsInteractive()) return s;
  }
  return nullptr;
}

void Release(State& state, int id, Vector2 position) {
  auto it = state.pointers.find(id);
  if (it == state.pointers.end()) return;
  Pointer p = it->second;
  // Erased before any handler runs: Pressed already answers null inside OnPointerUp, and the copy
  // `p` stays valid whatever happens to the map.
  state.pointers.erase(it);
  const PointerEvent data{id, position, p.pressPosition, position - p.position};
  SceneObject* dragged = p.dragging ? p.dragTarget.get() : nullptr;
  if (dragged && dragged->activeInTree()) {
    Deliver<DragHandler>(*dragged, "OnEndDrag", [&](DragHandler& h) { h.OnEndDrag(data); });
  }
  // Read only now, because OnEndDrag may have destroyed the object.
  SceneObject* pressed = p.pressed.get();
  if (!pressed || !pressed->activeInTree()) return;
  Deliver(*pressed, "OnPointerUp", [&](PointerHandler& h) { h.OnPointerUp(data); });
  // A press that became a drag of something else does not click.
  const bool draggedAway = p.dragging && p.dragTarget != p.pressed;
  // The click needs the pressed object to survive OnPointerUp and the pointer to be over the same
  // target again. A drag whose target is the pressed object itself still clicks.
  if (!draggedAway && p.pressed && UiEvents::PressTarget(position) == p.pressed.get()) {
    Deliver(*pressed, "OnPointerClick", [&](PointerHandler& h) { h.OnPointerClick(data); });
  }
}

void Press(State& state, int id, Vector2 position) {
  // A second press of a held id first ends the old one where it last was, so a target that is
  // still active gets its OnPointerUp.
  if (state.pointers.count(id)) Release(state, id, state.pointers[id].position);
  SceneObject* target = UiEvents::PressTarget(position);
  UiGraphic* hit = UiEvents::HitTest(position);
  SceneObject* dragTarget = HandlerAbove<DragHandler>(hit ? &hit->object() : nullptr);
  // Entry and selection are set before OnPointerDown, so a handler already sees them and can
  // replace the selection. A press on nothing stores null targets and clears the selection.
  state.pointers[id] = {Ref<SceneObject>(target), position, position, Ref<SceneObject>(dragTarget)};
  state.selection = InteractiveSelectable(target);
  if (!target) return;
  const PointerEvent data{id, position, position, {}};
  Deliver(*target, "OnPointerDown", [&](PointerHandler& h) { h.OnPointerDown(data); });
}

void Move(State& state, int id, Vector2 position) {
  auto it = state.pointers.find(id);
  if (it == state.pointers.end()) return;
  Pointer& p = it->second;
  // The delta is taken before `p.position` moves on: from 10 to 14 it is 4, in the other order it
  // would be 0.
  const PointerEvent data{id, position, p.pressPosition, position - p.position};
  p.position = position;
  const Ref<SceneObject> dragTarget = p.dragTarget;
  // Measured from the press point, not from the last move, so small moves in one direction add up
  // to a drag.
  if (!p.dragging && dragTarget && (position - p.pressPosition).Length() >= kDragThreshold) {
    p.dragging = true;
    Deliver<DragHandler>(*dragTarget, "OnBeginDrag", [&](DragHandler& h) { h.OnBeginDrag(data); });
  }
  const bool dragging = p.dragging;
  const bool draggedAway = dragging && p.dragTarget != p.pressed;
  const Ref<SceneObject> pressed = p.pressed;
  // `p` may be gone now: a handler may have pressed or released.
  if (dragging && dragTarget && dragTarget->activeInTree()) {
    Deliver<DragHandler>(*dragTarget, "OnDrag", [&](DragHandler& h) { h.OnDrag(data); });
  }
  // Below the threshold the pressed object already hears each move; it stops hearing them once a
  // different object is being dragged.
  if (draggedAway || !pressed || !pressed->activeInTree()) return;
  Deliver(*pressed, "OnPointerDrag", [&](PointerHandler& h) { h.OnPointerDrag(data); });
}

void Wheel(Vector2 position, Vector2 notches) {
  UiGraphic* hit = UiEvents::HitTest(position);
  SceneObject* target = HandlerAbove<WheelHandler>(hit ? &hit->object() : nullptr);
  if (!target) return;
  Deliver<WheelHandler>(*target, "OnWheel", [&](WheelHandler& h) { h.OnWheel(notches); });
}

// Typing goes to the selected input field while it takes input.
UiInputField* TypingTarget(const State& state) {
  auto* field = dynamic_cast<UiInputField*>(state.selection.get());
  return field && field->IsInteractive() ? field : nullptr;
}

void ProcessFrame(State& state) {
  Scene* scene = Scene::CurrentOrNull();
  if (!scene) return;
  for (UiCanvas* canvas : UiCanvas::All(*scene)) canvas->Sync();
  // A copy: a handler may queue input for the next frame.
  const std::vector<InputEvent> events = Input::FrameEvents();
  for (const InputEvent& e : events) {
    switch (e.kind) {
      case InputEvent::Kind::MouseDown:
        if (e.button == 0) Press(state, kMousePointer, e.position);
        break;
      case InputEvent::Kind::MouseUp:
        if (e.button == 0) Release(state, kMousePointer, e.position);
        break;
      case InputEvent::Kind::MouseMove:
        Move(state, kMousePointer, e.position);
        break;
      case InputEvent::Kind::TouchDown:
        // For touch events `button` carries the pointer id.
        Press(state, e.button, e.position);
        break;
      case InputEvent::Kind::TouchMove:
        Move(state, e.button, e.position);
        break;
      case InputEvent::Kind::Wheel:
        Wheel(e.position, Input::WheelOf(e));
        break;
      case InputEvent::Kind::Text:
        if (UiInputField* field = TypingTarget(state)) field->Type(Input::TextOf(e));
        break;
      case InputEvent::Kind::KeyDown:
        if (e.key != Key::Backspace) break;
        if (UiInputField* field = TypingTarget(state)) field->DeleteBack();
        break;
      case InputEvent::Kind::TouchUp: {
        // A finger lifts where it last was.
        auto it = state.pointers.find(e.button);
        // The entry's own position is passed, so the release event has a zero delta.
        if (it != state.pointers.end()) Release(state, e.button, it->second.position);
        break;
      }
      default:
        break;
    }
  }
}

}  // namespace

void UiEvents::Install(FrameLoop& loop) {
  // Another loop gets a fresh state, and the static functions then answer for that one.
  if (auto current = CurrentState().lock(); current && current->loop == &loop) return;
  auto state = std::make_shared<State>();
  state->loop = &loop;
  CurrentState() = state;
  // The captured shared pointer owns the state; without it the state would die when Install
  // returns.
  loop.AddHook(FramePhase::Input, [state] { ProcessFrame(*state); });
  loop.AddHook(FramePhase::Layout, [&loop] { UiLayoutGroup::LayOutUnstarted(loop.scene()); });
}

bool UiEvents::Installed() {
  return !CurrentState().expired();
}

UiSelectable* UiEvents::currentSelection() {
  auto state = CurrentState().lock();
  return state ? state->selection.get() : nullptr;
}

void UiEvents::SetSelection(UiSelectable* selectable) {
  if (auto state = CurrentState().lock()) state->selection = selectable;
}

UiGraphic* UiEvents::HitTest(Vector2 point) {
  Scene* scene = Scene::CurrentOrNull();
  if (!scene) return nullptr;
  UiGraphic* top = nullptr;
  std::vector<UiGraphic*> graphics;
  for (UiCanvas* canvas : UiCanvas::All(*scene)) {
    graphics.clear();
    canvas->CollectGraphics(graphics);
    for (UiGraphic* g : graphics) {
      // A later hit overwrites an earlier one, so the result relies on canvases and graphics being
      // listed back to front.
      if (g->HitBy(point)) top = g;
    }
  }
  return top;
}

SceneObject* UiEvents::PressTarget(Vector2 point) {
  UiGraphic* hit = HitTest(point);
  return HandlerAbove<PointerHandler>(hit ? &hit->object() : nullptr);
}

SceneObject* UiEvents::Pressed(int pointerId) {
  auto state = CurrentState().lock();
  if (!state) return nullptr;
  auto it = state->pointers.find(pointerId);
  return it == state->pointers.end() ? nullptr : it->second.pressed.get();
}

}  // namespace eng
