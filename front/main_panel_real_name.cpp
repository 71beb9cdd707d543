// The lobby's real-name page, offered to guests: a role name, a mobile
// number with its verification code and the identity card's holder and
// number, sent in "CSIntegrityAccInfo". What the player types travels only in
// the page's own messages; none of it is logged or kept.
#include <string>

#include "engine/core/log.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_input_field.h"
#include "front/main_panel.h"
#include "net/catalogue/account_msgs.h"
#include "net/catalogue/msg_codec.h"
#include "net/net_center.h"
#include "net/player_data.h"

namespace aero {
namespace {

// Two requests leave this page: one for a verification code, sent with the mobile number, and one
// with the whole form. Each locks its own button first, but they unlock differently: the code
// button by a countdown that looks at no reply, the register button by a non-zero result or by
// RealNameUnanswered. On result 0 the player's name is updated and the page hidden.
constexpr const char* kVeriCodeBtn = "AccInfoPage/VeriCodeBtn";
constexpr const char* kVeriCodeText = "AccInfoPage/VeriCodeBtn/Text";
constexpr const char* kRegisterBtn = "AccInfoPage/RegisterBtn";

// A missing node or field reads as empty text, the same as a field left blank.
std::string FieldText(const MainPanel& panel, std::string_view path) {
  eng::SceneObject* node = panel.Child(path);
  auto* field = node ? node->Get<eng::UiInputField>() : nullptr;
  return field ? field->text() : std::string();
}

}  // namespace

void MainPanel::OnAccInfoBtn() {
  // Uses plain Show, not OpenSidePage, so the match and side buttons keep their state.
  Show(accInfoPage, true);
}

void MainPanel::OnAccInfoCloseBtn() {
  Show(accInfoPage, false);
}

void MainPanel::OnVeriCodeBtn() {
  const std::string mobile = FieldText(*this, "AccInfoPage/MobileInputField");
  if (mobile.empty()) {
    Tip(kNoMobileTip);
    return;
  }
  // Locked before the countdown starts, so that a second click cannot start another one over the
  // same caption.
  SetInteractable(eng::Ref<eng::UiButton>(ChildWidget<eng::UiButton>(kVeriCodeBtn)), false);
  StartRoutine(VeriCodeTimeIE());
  NetCenter::client().Send(proto::CSIntegrityAccVeriCode{mobile});
}

void MainPanel::OnRegisterBtn() {
  SetInteractable(eng::Ref<eng::UiButton>(ChildWidget<eng::UiButton>(kRegisterBtn)), false);
  proto::CSIntegrityAccInfo info;
  // The id comes from PlayerData, not from a field; the rest is read at the click, blanks
  // included.
  info.userId = PlayerData::Instance().GetUserId();
  info.roleName = FieldText(*this, "AccInfoPage/NameInputField");
  info.mobile = FieldText(*this, "AccInfoPage/MobileInputField");
  info.verifyCode = FieldText(*this, "AccInfoPage/VeriCodeInputField");
  info.realName = FieldText(*this, "AccInfoPage/IDNameInputField");
  info.idNumber = FieldText(*this, "AccInfoPage/IDInputField");
  NetCenter::client().Send(info);
  AwaitReply("realName", {"SCIntegrityAccInfoBack"}, &MainPanel::RealNameUnanswered);
}

void MainPanel::RealNameUnanswered() {
  SetInteractable(eng::Ref<eng::UiButton>(ChildWidget<eng::UiButton>(kRegisterBtn)), true);
}

void MainPanel::SCIntegrityAccInfoBack(NetMsg& msg) {
  const proto::SCIntegrityAccInfoBack back = proto::Read<proto::SCIntegrityAccInfoBack>(msg);
  if (back.result != 0) {
    SetInteractable(eng::Ref<eng::UiButton>(ChildWidget<eng::UiButton>(kRegisterBtn)), true);
    return;
  }
  // Stored before ShowPanelInfo so that the refresh runs with the new name in place.
  PlayerData::Instance().SetPlayerName(back.playerName);
  ShowPanelInfo();
  Show(accInfoPage, false);
}

eng::Routine MainPanel::VeriCodeTimeIE() {
  int left = kVeriCodeSeconds;
  SetText(kVeriCodeText, std::to_string(left));
  co_await eng::WaitSeconds{1};
  for (;;) {
    --left;
    // The last number shown is 1: counting from 3, the caption goes 3, 2, 1 a second apart, then
    // the button unlocks and its usual caption returns.
    if (left <= 0) {
      SetInteractable(eng::Ref<eng::UiButton>(ChildWidget<eng::UiButton>(kVeriCodeBtn)), true);
      SetText(kVeriCodeText, kVeriCodeCaption);
      co_return;
    }
    SetText(kVeriCodeText, std::to_string(left));
    co_await eng::WaitSeconds{1};
  }
}

}  // namespace aero
