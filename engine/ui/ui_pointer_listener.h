#pragma once
// Pointer events for game code without a behaviour of its own: add it to a UI
// object and add listeners for the presses on it (see pointer_handler.h for
// which presses reach it). Listeners are not copied with the object.
#include <functional>

#include "engine/core/behaviour.h"
#include "engine/ui/listeners.h"
#include "engine/ui/pointer_handler.h"

namespace eng {

class UiPointerListener : public CopyableComponent<UiPointerListener, Behaviour>,
                          public PointerHandler {
 public:
  using Listener = std::function<void(const PointerEvent&)>;
  const char* TypeName() const override { return "PointerListener"; }

  void AddDownListener(Listener l) { down_.Add(std::move(l)); }
  void AddDragListener(Listener l) { drag_.Add(std::move(l)); }
  void AddUpListener(Listener l) { up_.Add(std::move(l)); }
  void AddClickListener(Listener l) { click_.Add(std::move(l)); }
  void RemoveAllListeners() {
    down_.Clear();
    drag_.Clear();
    up_.Clear();
    click_.Clear();
  }

  void OnPointerDown(const PointerEvent& e) override { down_.Notify("PointerListener", e); }
  void OnPointerDrag(const PointerEvent& e) override { drag_.Notify("PointerListener", e); }
  void OnPointerUp(const PointerEvent& e) override { up_.Notify("PointerListener", e); }
  void OnPointerClick(const PointerEvent& e) override { click_.Notify("PointerListener", e); }

 private:
  Listeners<const PointerEvent&> down_, drag_, up_, click_;
};

}  // namespace eng
