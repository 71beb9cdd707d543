#pragma once
// The start screen, the first panel of the app (on the Panel layer). Offline
// it offers the solo entry (three practice modes, not open yet) and the
// online entry, which connects to the game servers. Once a logic server is
// reached it sends the client's version; the answer shows the server's
// notice and either offers the client update (message box type -1) or the
// online options: login, phone registration and guest registration. After a
// login the agreement toggle and the join button lead into the lobby.
//
//   offline     SoloBtn, OnlineBtn usable
//   connecting  both not interactable            -> NetConnectFailure: offline
//   update      the type -1 box, TopRightTran    -> OK: update, Cancel: quit
//   online      OnlineOptionList, TopRightTran   -> login or registration
//   logged in   JoinGameBtn, IsReadProtocol      -> JoinGameBtn: the lobby
//
// The connection reaches it through the start screen's hooks (installed by
// RegisterFrontPanels): NetConnectSucceed and NetConnectFailure. Its three
// server-message handlers live from OnShowing to OnClosing. Main thread only.
//
// login_panel.cpp: showing, the solo and online entries, the connect
// outcomes and the version check; login_panel_account.cpp: the login and
// registration pages, the saved account, the agreement and the join button.
#include <string>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/routine/routine.h"
#include "net/net_msg.h"
#include "shell/panel_base.h"

namespace eng {
class UiButton;
class UiInputField;
class UiText;
class UiToggle;
}  // namespace eng

namespace aero {

class LoginPanel : public PanelBase {
 public:
  static constexpr const char* kTypeName = "LoginPanel";
  const char* TypeName() const override { return kTypeName; }

  // Floating tips and texts of the screen.
  static constexpr const char* kConnectFailedTip = "网络连接失败,请检查网络";
  static constexpr const char* kUpdateOfferText =
      "当前客户端版本已过时\n是否更新下载最新版本?\n(请保持在wifi环境下载)";
  static constexpr int kUpdateBoxType = -1;
  static constexpr const char* kVersionPrefix = "Version : ";
  static constexpr const char* kNoLoginInputTip = "请输入账号密码";
  static constexpr const char* kNoMobileTip = "请输入手机号";
  static constexpr const char* kGuestDoneTip = "该设备已进行过游客注册";
  static constexpr const char* kVeriCodeIdleText = "获取";
  static constexpr int kVeriCodeSeconds = 60;
  // Preference key set once a guest registration went out from this device.
  static constexpr const char* kKeyRegisterKey = "KeyRegister";
  // The registration page's inputs in the order of the registration message,
  // each with the tip shown when it is empty (the first empty one wins).
  struct RegisterInput {
    const char* path;
    const char* emptyTip;
  };
  static constexpr RegisterInput kRegisterInputs[7] = {
      {"RegisterPage/AccInputField", "请输入账号"},
      {"RegisterPage/PassInputField", "请输入密码"},
      {"RegisterPage/NameInputField", "请输入角色名"},
      {"RegisterPage/MobileInputField", "请输入手机号"},
      {"RegisterPage/VeriCodeInputField", "请输入验证码"},
      {"RegisterPage/IDNameInputField", "请输入您的真实名字"},
      {"RegisterPage/IDInputField", "请输入您的身份证号"},
  };
  static constexpr int kMobileInput = 3;
  // Names the message box and the routines reach the screen by.
  static constexpr const char* kUpdateMethod = "AffirmUpdateVersion";
  static constexpr const char* kCaptureRoutine = "CaptureScreenIE";

  // The open start screen, set by Init; absent once the screen is closed.
  static inline eng::Ref<LoginPanel> instance;

  eng::Ref<eng::SceneObject> skinRoot;
  eng::Ref<eng::SceneObject> soloOptionList;
  eng::Ref<eng::SceneObject> onlineOptionList;
  eng::Ref<eng::SceneObject> topRightTran;
  eng::Ref<eng::UiButton> findWordBtn;
  eng::Ref<eng::UiButton> changeWordBtn;
  // Download address of the new installation package (outdated clients).
  std::string updateUrl;

  LoginPanel();

  void Init(const PanelArgs& args) override;
  void OnShowing() override;
  void OnClosing() override;
  void OnClosed() override;

  // Connect outcomes, from the connection's Poll (main thread).
  void NetConnectSucceed();
  void NetConnectFailure();

  // Server-message handlers; each reads the name, then its fields.
  void SCVersionCheckBack(NetMsg& msg);
  void SCLoginBack(NetMsg& msg);
  void SCRegisterBack(NetMsg& msg);

  // Click handlers of the entries.
  void OnSoloBtn();
  void OnControlPracticeBtn();
  void OnShootPracticeBtn();
  void OnFightPracticeBtn();
  void OnOnlineBtn();

  // Click handlers of the account pages.
  void OnOpenLoginPageBtn();
  void OnLoginPageCloseBtn();
  void OnOpenRegisterPageBtn();
  void OnRegisterPageCloseBtn();
  void OnLoginGameBtn();
  void OnRegisterVeriCodeBtn();
  void OnRegisterAccountBtn();
  void OnKeyRegisterBtn();
  void OnIsReadProtocolToggle(bool on);
  void OnProtocolTextBtn();
  void OnFindWordBtn();
  void OnChangeWordBtn();
  void OnJoinGameBtn();

  // The verification-code countdown: "60s" ... "1s", one second each, then
  // the button's idle text and the button usable again.
  eng::Routine VeriCodeCountDownIE();

  // The update box's OK: the download of `updateUrl` (nothing when empty).
  void AffirmUpdateVersion();
  // The download of the package at `url`, with its texts on this screen.
  eng::Routine DownloadUpdateIE(const std::string& url);
  // Keeps a picture of the screen at the end of this frame.
  void SaveScreenCapture();
  eng::Routine CaptureScreenIE();

 private:
  void FindWidgets(eng::SceneObject& root);
  void WireListeners();
  void AddHandlers();
  void RemoveHandlers();
  void SetEntryButtonsInteractable(bool on);
  // Shows a floating tip (the battle manager's XFTip).
  static void Tip(const std::string& text);
  static void SetText(const eng::Ref<eng::UiText>& text, const std::string& value);
  static void SetInteractable(const eng::Ref<eng::UiButton>& button, bool on);
  static void Show(const eng::Ref<eng::SceneObject>& object, bool on);
  static std::string TextOf(const eng::Ref<eng::UiInputField>& field);
  static void SetField(const eng::Ref<eng::UiInputField>& field, const std::string& value);

  // Widgets found under the template copy when the screen shows.
  eng::Ref<eng::UiText> versionText_;
  eng::Ref<eng::UiButton> soloBtn_;
  eng::Ref<eng::UiButton> controlPracticeBtn_;
  eng::Ref<eng::UiButton> shootPracticeBtn_;
  eng::Ref<eng::UiButton> fightPracticeBtn_;
  eng::Ref<eng::UiButton> onlineBtn_;
  eng::Ref<eng::UiButton> loginBtn_;
  eng::Ref<eng::UiButton> registerBtn_;
  eng::Ref<eng::UiButton> keyRegisterBtn_;
  eng::Ref<eng::SceneObject> notice_;
  eng::Ref<eng::UiText> noticeText_;
  eng::Ref<eng::SceneObject> loginPage_;
  eng::Ref<eng::UiInputField> loginAccInput_;
  eng::Ref<eng::UiInputField> loginPassInput_;
  eng::Ref<eng::UiButton> loginGameBtn_;
  eng::Ref<eng::UiButton> loginPageCloseBtn_;
  eng::Ref<eng::SceneObject> registerPage_;
  // The seven registration inputs, in the order of the registration message.
  eng::Ref<eng::UiInputField> registerInputs_[7];
  eng::Ref<eng::UiButton> veriCodeBtn_;
  eng::Ref<eng::UiText> veriCodeBtnText_;
  eng::Ref<eng::UiButton> registerAccountBtn_;
  eng::Ref<eng::UiButton> registerPageCloseBtn_;
  eng::Ref<eng::SceneObject> joinGameObj_;
  eng::Ref<eng::UiButton> joinGameBtn_;
  eng::Ref<eng::SceneObject> isReadProtocolObj_;
  eng::Ref<eng::UiToggle> isReadProtocol_;
  eng::Ref<eng::UiButton> protocolTextBtn_;
  eng::Ref<eng::UiText> tipText_;
  eng::Ref<eng::UiText> progressTipText_;
};

}  // namespace aero
