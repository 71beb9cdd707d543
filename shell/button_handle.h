#pragma once
// A test button of the scene: at its start call it wires the button at the
// scene path "Canvas/Panel/ButtonHandle" to SendTest, which sends one
// "CSGetGameNotice" request ("测试") on the server connection. No answer is
// handled; without that object there is nothing to wire.
#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/ui/ui_button.h"

namespace aero {

class ButtonHandle : public eng::CopyableComponent<ButtonHandle, eng::Behaviour> {
 public:
  static constexpr const char* kTypeName = "ButtonHandle";
  const char* TypeName() const override { return kTypeName; }

  static constexpr const char* kButtonPath = "Canvas/Panel/ButtonHandle";
  static constexpr const char* kTestText = "测试";
  static constexpr const char* kSentLog = "发送协议";

  // The button found at the start call (absent when the scene has none).
  eng::Ref<eng::UiButton> button;

  void OnStart() override;
  // The click listener.
  void SendTest();
};

}  // namespace aero
