#pragma once
// The panel manager: opens panels by type, at most one open panel per type,
// places each panel's template copy under its canvas layer, and closes panels
// by type name. One in the scene, published in `instance` when it is created
// (before any start call). Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "shell/panel_args.h"
#include "shell/panel_base.h"
#include "shell/panel_layer.h"

namespace aero {

class PanelMgr : public eng::Behaviour {
 public:
  static inline eng::Ref<PanelMgr> instance;

  // The scene object named "Canvas"; every panel behaviour is added to it.
  eng::Ref<eng::SceneObject> canvas;
  // Open panels by type name: a type is open exactly while its name is a key.
  std::map<std::string, eng::Ref<PanelBase>, std::less<>> dict;
  // Layer -> the canvas child of the same name (empty when there is none).
  std::map<PanelLayer, eng::Ref<eng::SceneObject>> layerDict;

  static constexpr const char* kTypeName = "PanelMgr";
  const char* TypeName() const override { return kTypeName; }

  // Creation: publish `instance`, then InitLayer.
  void OnCreate() override;
  // Finds the canvas and its layer children.
  void InitLayer();

  // Opens a panel of type T unless one is open; a second request is dropped
  // with its arguments. A template path containing "/" names the template;
  // any other path (callers pass "") means the template named like the type.
  template <PanelType T>
  void OpenPanel(std::string_view templatePath = "", PanelArgs args = {}) {
    Open(T::kTypeName, MakePanel<T>, templatePath, std::move(args));
  }
  // The same for a type registered by name (RegisterType), for code that
  // cannot see the panel's class. An unregistered name is logged.
  void OpenPanel(std::string_view typeName, std::string_view templatePath = "",
                 PanelArgs args = {});
  // Closes the open panel registered under `name`; nothing when none is.
  void ClosePanel(std::string_view name);

  // The open panel registered under `name`, or null.
  PanelBase* GetPanel(std::string_view name) const;
  template <PanelType T>
  T* GetPanel() const {
    return dynamic_cast<T*>(GetPanel(T::kTypeName));
  }
  bool IsOpen(std::string_view name) const { return GetPanel(name) != nullptr; }

  // Makes T openable by its name. Process-wide; registering twice is harmless.
  template <PanelType T>
  static void RegisterType() {
    Types()[T::kTypeName] = MakePanel<T>;
  }

 private:
  using Factory = std::unique_ptr<PanelBase> (*)();
  template <PanelType T>
  static std::unique_ptr<PanelBase> MakePanel() {
    return std::make_unique<T>();
  }
  static std::map<std::string, Factory, std::less<>>& Types();
  void Open(std::string_view name, Factory make, std::string_view templatePath, PanelArgs args);
  // Drops an entry whose behaviour was destroyed without being closed.
  void DropStale(std::string_view name);
};

// The template copy of the open panel registered under `typeName`, or null
// when no such panel is open (or there is no panel manager). The script
// driver resolves panel names through it.
eng::SceneObject* OpenPanelSkin(std::string_view typeName);

}  // namespace aero
