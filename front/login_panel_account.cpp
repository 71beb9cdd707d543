// The account half of the start screen: the login page, the phone
// registration page with its verification-code countdown, the one-tap guest
// registration, the server's replies, the agreement toggle and the way into
// the lobby.
#include <string>

#include "engine/platform/prefs.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_input_field.h"
#include "engine/ui/ui_text.h"
#include "front/login_panel.h"
#include "front/main_panel.h"
#include "front/saved_account.h"
#include "net/catalogue/account_msgs.h"
#include "net/catalogue/msg_codec.h"
#include "net/net_center.h"
#include "net/player_data.h"
#include "shell/panel_mgr.h"
#include "shell/root.h"
#include "shell/tip_panel.h"

namespace aero {
namespace {

// The fields of a phone registration, in the order of the page's inputs.
constexpr std::string proto::CSRegister::*kRegisterFields[7] = {
    &proto::CSRegister::account,  &proto::CSRegister::password,   &proto::CSRegister::roleName,
    &proto::CSRegister::mobile,   &proto::CSRegister::verifyCode, &proto::CSRegister::realName,
    &proto::CSRegister::idNumber,
};

int Channel() {
  const Root* root = Root::instance.get();
  return root ? root->ChannelText : 0;
}

void OpenByName(const char* panel, PanelArgs args = {}) {
  if (PanelMgr* panels = PanelMgr::instance.get()) panels->OpenPanel(panel, "", std::move(args));
}

}  // namespace

void LoginPanel::OnOpenLoginPageBtn() {
  Show(loginPage_, true);
}

void LoginPanel::OnLoginPageCloseBtn() {
  Show(loginPage_, false);
}

void LoginPanel::OnOpenRegisterPageBtn() {
  Show(registerPage_, true);
}

void LoginPanel::OnRegisterPageCloseBtn() {
  Show(registerPage_, false);
}

void LoginPanel::OnLoginGameBtn() {
  const std::string account = TextOf(loginAccInput_);
  const std::string password = TextOf(loginPassInput_);
  if (account.empty() || password.empty()) {
    Tip(kNoLoginInputTip);
    return;
  }
  SetInteractable(loginGameBtn_, false);
  NetCenter::client().Send(proto::Build(proto::CSLogin{account, password}));
}

void LoginPanel::OnRegisterVeriCodeBtn() {
  const std::string mobile = TextOf(registerInputs_[kMobileInput]);
  if (mobile.empty()) {
    Tip(kNoMobileTip);
    return;
  }
  SetInteractable(veriCodeBtn_, false);
  StartRoutine(VeriCodeCountDownIE());
  NetCenter::client().Send(proto::Build(proto::CSGetVerificationNum{mobile}));
}

eng::Routine LoginPanel::VeriCodeCountDownIE() {
  int seconds = kVeriCodeSeconds;
  while (seconds > 0) {
    SetText(veriCodeBtnText_, std::to_string(seconds) + "s");
    co_await eng::WaitSeconds{1};
    --seconds;
  }
  SetText(veriCodeBtnText_, kVeriCodeIdleText);
  SetInteractable(veriCodeBtn_, true);
}

void LoginPanel::OnRegisterAccountBtn() {
  proto::CSRegister request;
  request.registerMode = 1;
  request.channel = Channel();
  for (int i = 0; i < 7; ++i) request.*kRegisterFields[i] = TextOf(registerInputs_[i]);
  for (int i = 0; i < 7; ++i) {
    if ((request.*kRegisterFields[i]).empty()) {
      Tip(kRegisterInputs[i].emptyTip);
      return;
    }
  }
  SetInteractable(registerAccountBtn_, false);
  NetCenter::client().Send(proto::Build(request));
}

void LoginPanel::OnKeyRegisterBtn() {
  SetInteractable(keyRegisterBtn_, false);
  const Root* root = Root::instance.get();
  const bool isTest = root && root->IsTest;
  if (eng::Prefs::Has(kKeyRegisterKey) && !isTest) {
    Tip(kGuestDoneTip);
    return;
  }
  proto::CSRegister request;
  request.registerMode = 2;
  request.channel = Channel();
  // The device counts as registered only once the request has gone out: a
  // tap while the connection is down must not lock the device out.
  if (NetCenter::client().Send(proto::Build(request))) eng::Prefs::WriteInt(kKeyRegisterKey, 1);
}

void LoginPanel::SCLoginBack(NetMsg& msg) {
  const auto reply = proto::Read<proto::SCLoginBack>(msg);
  if (reply.result != 0) {
    // The reason arrives as its own error tip.
    Show(loginPage_, true);
    SetInteractable(loginGameBtn_, true);
    return;
  }
  SavedAccount::Save(reply.account, reply.password);
  PlayerData::Instance().SetFromLogin(reply.profile);
  Show(onlineOptionList, false);
  Show(joinGameObj_, true);
  Show(isReadProtocolObj_, true);
  Show(loginPage_, false);
}

void LoginPanel::SCRegisterBack(NetMsg& msg) {
  const auto reply = proto::Read<proto::SCRegisterBack>(msg);
  if (reply.result != 1) {
    SetInteractable(registerAccountBtn_, true);
    return;
  }
  SavedAccount::Save(reply.account, reply.password);
  SetField(loginAccInput_, reply.account);
  SetField(loginPassInput_, reply.password);
  Show(registerPage_, false);
  // The player keeps the new credentials from this box (and its picture).
  if (PanelMgr* panels = PanelMgr::instance.get()) {
    panels->OpenPanel<TipPanel>("", {"账号注册成功\n账号:" + reply.account +
                                     "\n密码:" + reply.password + "\n(请截图保存)"});
  }
  SaveScreenCapture();
}

void LoginPanel::OnIsReadProtocolToggle(bool on) {
  Show(joinGameObj_, on);
}

void LoginPanel::OnProtocolTextBtn() {
  OpenByName("ProtocolPanel");
}

void LoginPanel::OnFindWordBtn() {
  OpenByName("FindWordPanel", {1});
}

void LoginPanel::OnChangeWordBtn() {
  OpenByName("FindWordPanel", {2});
}

void LoginPanel::OnJoinGameBtn() {
  Close();
  if (PanelMgr* panels = PanelMgr::instance.get()) panels->OpenPanel<MainPanel>();
}

}  // namespace aero
