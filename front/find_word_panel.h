#pragma once
// Password recovery (mode 1, page "Find") and change (any other mode, page
// "Change"), both proven by a code sent to the account's phone (on the Panel
// layer, over the start screen). The server's answer opens an information box
// and, while the start screen is open, keeps a picture of it. The new
// password is never logged. Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/routine/routine.h"
#include "net/net_msg.h"
#include "shell/panel_base.h"

namespace eng {
class UiInputField;
}  // namespace eng

namespace aero {

class FindWordPanel;

// The recovery page's inputs, kept by its buttons' listeners.
class FindPageBinding {
 public:
  eng::Ref<eng::UiInputField> phoneInput;
  eng::Ref<eng::UiInputField> codeInput;
  eng::Ref<FindWordPanel> panel;

  void OnFindGetCodeBtn();
  void OnFindYesBtn();
};

// The change page's inputs, kept by its buttons' listeners.
class ChangePageBinding {
 public:
  eng::Ref<eng::UiInputField> phoneInput;
  eng::Ref<eng::UiInputField> codeInput;
  eng::Ref<eng::UiInputField> newPasswordInput;
  eng::Ref<eng::UiInputField> accountInput;
  eng::Ref<FindWordPanel> panel;

  void OnChangeGetCodeBtn();
  void OnChangeYesBtn();
};

class FindWordPanel : public PanelBase {
 public:
  static constexpr const char* kTypeName = "FindWordPanel";
  const char* TypeName() const override { return kTypeName; }

  static constexpr const char* kNoPhoneTip = "手机号不能为空！";
  static constexpr const char* kBadInputTip = "请如入正确参数";
  static constexpr const char* kKeepPictureSuffix = "\n(请截图保存)";
  static constexpr const char* kCodeIdleText = "获取";
  static constexpr int kCodeSeconds = 60;

  eng::Ref<eng::SceneObject> skinRoot;
  eng::Ref<eng::SceneObject> findPage;
  eng::Ref<eng::SceneObject> changePage;
  int mode = 1;

  void Init(const PanelArgs& args) override;
  void OnShowing() override;
  void OnClosing() override;

  void BindFindPage();
  void BindChangePage();
  // The code button's countdown on the page of `mode`, started on the panel.
  eng::Routine CodeCountDownIE(int mode);
  void SCFindPWDBack(NetMsg& msg);
  // A picture of the screen through the start screen, while it is open.
  void SaveScreenCaptureViaLogin();

  // Shows a floating tip.
  static void Tip(const std::string& text);
  static std::string TextOf(const eng::Ref<eng::UiInputField>& field);

 private:
  void OnClick(eng::SceneObject& page, const char* path, std::function<void()> listener);
};

}  // namespace aero
