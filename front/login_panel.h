#pragma once
// The start screen. For now it only shows its template and publishes itself;
// login, registration and the version check come with the start screen proper.
#include "engine/core/object.h"
#include "shell/panel_base.h"

namespace aero {

class LoginPanel : public PanelBase {
 public:
  static constexpr const char* kTypeName = "LoginPanel";
  const char* TypeName() const override { return kTypeName; }

  // The open start screen; absent once it is closed.
  static inline eng::Ref<LoginPanel> instance;

  void Init(const PanelArgs& args) override;
  void OnShowing() override {}
  void OnClosing() override {}
};

}  // namespace aero
