#pragma once
// The lobby, opened by the start screen's join button (on the Panel layer).
// For now it publishes itself and shows who is flying; the lobby's pages come
// with the lobby proper.
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "shell/panel_base.h"

namespace aero {

class MainPanel : public PanelBase {
 public:
  static constexpr const char* kTypeName = "MainPanel";
  const char* TypeName() const override { return kTypeName; }

  // The lobby; set by Init. A closed lobby reads as absent.
  static inline eng::Ref<MainPanel> instance;

  eng::Ref<eng::SceneObject> skinRoot;

  void Init(const PanelArgs& args) override;
  void OnShowing() override;
  void OnClosing() override;
  void OnClosed() override;

  // Fills the player information from the profile.
  void ShowPanelInfo();
};

}  // namespace aero
