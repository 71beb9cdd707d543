#pragma once
// The base of every panel: a behaviour on the canvas object plus a copy of the
// panel's template under one canvas layer. The panel manager drives the life
// cycle; every hook below is empty here.
//
//   open:  Init(args) -> registered -> template copied and placed (skin set)
//          -> OnShowing -> OnShowed; then the per-frame call (OnFrame) each frame
//   close: OnClosing (still registered) -> unregistered -> OnClosed
//          -> skin and behaviour destroyed at the end of the frame
//
// A panel type declares its name, which is also its template's name:
//   static constexpr const char* kTypeName = "TipPanel";
//   const char* TypeName() const override { return kTypeName; }
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "shell/panel_args.h"
#include "shell/panel_layer.h"

namespace aero {

class PanelBase : public eng::Behaviour {
 public:
  // The template copy; empty until the panel is shown (so during Init).
  eng::Ref<eng::SceneObject> skin;
  // The layer the copy goes under; panels set it in Init.
  PanelLayer layer = PanelLayer::Panel;

  // Right after the copy is placed: find widgets under `skin`, wire listeners.
  virtual void OnShowing() {}
  // Closes this panel through the panel manager, under its own type name;
  // nothing once it is closed.
  virtual void Close();
  // The argument array of the open request, before the copy exists.
  virtual void Init(const PanelArgs& /*args*/) {}
  // After OnShowing.
  virtual void OnShowed() {}
  // The per-frame call; empty here, for panels that add to it.
  void OnFrame() override {}
  // First step of closing, while the panel is still registered.
  virtual void OnClosing() {}
  // After the panel was unregistered, before its objects are destroyed.
  virtual void OnClosed() {}

  // The name the panel is registered under (its type name).
  const std::string& panelName() const { return panelName_; }

 private:
  friend class PanelMgr;
  std::string panelName_;
  bool closing_ = false;
};

// A type the panel manager can open.
template <class T>
concept PanelType = std::derived_from<T, PanelBase> && std::default_initializable<T> && requires {
  { T::kTypeName } -> std::convertible_to<const char*>;
};

}  // namespace aero
