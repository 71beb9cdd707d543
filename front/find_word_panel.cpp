#include "front/find_word_panel.h"

#include <functional>
#include <string_view>

#include "engine/core/log.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_input_field.h"
#include "engine/ui/ui_text.h"
#include "front/login_panel.h"
#include "net/catalogue/account_msgs.h"
#include "net/catalogue/msg_codec.h"
#include "net/net_center.h"
#include "services/game_mrg.h"
#include "shell/floating_tip.h"
#include "shell/panel_mgr.h"
#include "shell/tip_panel.h"

namespace aero {
namespace {

constexpr const char* kResultMessage = "SCFindPWDBack";

template <class T>
T* Widget(eng::SceneObject& page, std::string_view path) {
  eng::SceneObject* found = page.Find(path);
  T* widget = found ? found->Get<T>() : nullptr;
  if (!widget) eng::Log::Error("password panel: page has no \"" + std::string(path) + "\"");
  return widget;
}

bool Send(const auto& message) {
  return NetCenter::client().Send(proto::Build(message));
}

void StartCountDown(const eng::Ref<FindWordPanel>& panel, int mode) {
  if (FindWordPanel* shown = panel.get()) shown->StartRoutine(shown->CodeCountDownIE(mode));
}

}  // namespace

void FindPageBinding::OnFindGetCodeBtn() {
  const std::string mobile = FindWordPanel::TextOf(phoneInput);
  if (mobile.empty()) {
    FindWordPanel::Tip(FindWordPanel::kNoPhoneTip);
    return;
  }
  Send(proto::CSFindPassYZM{mobile});
  StartCountDown(panel, 1);
}

void FindPageBinding::OnFindYesBtn() {
  const std::string mobile = FindWordPanel::TextOf(phoneInput);
  const std::string code = FindWordPanel::TextOf(codeInput);
  if (mobile.empty() || code.empty()) {
    FindWordPanel::Tip(FindWordPanel::kBadInputTip);
    return;
  }
  Send(proto::CSFindPWD{mobile, code});
}

void ChangePageBinding::OnChangeGetCodeBtn() {
  const std::string mobile = FindWordPanel::TextOf(phoneInput);
  if (mobile.empty()) {
    FindWordPanel::Tip(FindWordPanel::kNoPhoneTip);
    return;
  }
  Send(proto::CSChangePwdYZM{mobile});
  StartCountDown(panel, 2);
}

void ChangePageBinding::OnChangeYesBtn() {
  proto::CSChangePWD request;
  request.mobile = FindWordPanel::TextOf(phoneInput);
  request.verifyCode = FindWordPanel::TextOf(codeInput);
  request.newPassword = FindWordPanel::TextOf(newPasswordInput);
  request.account = FindWordPanel::TextOf(accountInput);
  if (request.mobile.empty() || request.verifyCode.empty() || request.newPassword.empty() ||
      request.account.empty()) {
    FindWordPanel::Tip(FindWordPanel::kBadInputTip);
    return;
  }
  Send(request);
}

void FindWordPanel::Init(const PanelArgs& args) {
  PanelBase::Init(args);
  layer = PanelLayer::Panel;
  mode = ArgOr<int>(args, 0, 2);
}

void FindWordPanel::OnShowing() {
  PanelBase::OnShowing();
  skinRoot = skin;
  eng::SceneObject* root = skinRoot.get();
  if (!root) return;
  findPage = root->Find("Find");
  changePage = root->Find("Change");
  if (mode == 1) {
    if (eng::SceneObject* page = findPage.get()) page->SetOwnActive(true);
    BindFindPage();
  } else {
    if (eng::SceneObject* page = changePage.get()) page->SetOwnActive(true);
    BindChangePage();
  }
  eng::Ref<FindWordPanel> self(this);
  NetCenter::client().dispatcher.AddHandler(kResultMessage, [self](NetMsg& msg) {
    if (FindWordPanel* panel = self.get()) panel->SCFindPWDBack(msg);
  });
}

void FindWordPanel::OnClosing() {
  PanelBase::OnClosing();
  NetCenter::client().dispatcher.RemoveHandler(kResultMessage);
}

void FindWordPanel::OnClick(eng::SceneObject& page, const char* path,
                            std::function<void()> listener) {
  if (eng::UiButton* button = Widget<eng::UiButton>(page, path)) {
    button->AddClickListener(std::move(listener));
  }
}

void FindWordPanel::BindFindPage() {
  eng::SceneObject* page = findPage.get();
  if (!page) {
    eng::Log::Error("password panel: template has no \"Find\"");
    return;
  }
  auto binding = std::make_shared<FindPageBinding>();
  binding->phoneInput = Widget<eng::UiInputField>(*page, "PhoneID");
  binding->codeInput = Widget<eng::UiInputField>(*page, "YZM");
  binding->panel = this;
  eng::Ref<FindWordPanel> self(this);
  OnClick(*page, "GetYZMBtn", [binding] { binding->OnFindGetCodeBtn(); });
  OnClick(*page, "YesBtn", [binding] { binding->OnFindYesBtn(); });
  OnClick(*page, "NoBtn", [self] {
    if (FindWordPanel* panel = self.get()) panel->Close();
  });
}

void FindWordPanel::BindChangePage() {
  eng::SceneObject* page = changePage.get();
  if (!page) {
    eng::Log::Error("password panel: template has no \"Change\"");
    return;
  }
  auto binding = std::make_shared<ChangePageBinding>();
  binding->phoneInput = Widget<eng::UiInputField>(*page, "PhoneID");
  binding->accountInput = Widget<eng::UiInputField>(*page, "Account");
  binding->codeInput = Widget<eng::UiInputField>(*page, "YZM");
  binding->newPasswordInput = Widget<eng::UiInputField>(*page, "NewPWD");
  binding->panel = this;
  eng::Ref<FindWordPanel> self(this);
  OnClick(*page, "GetYZMBtn", [binding] { binding->OnChangeGetCodeBtn(); });
  OnClick(*page, "YesBtn", [binding] { binding->OnChangeYesBtn(); });
  OnClick(*page, "NoBtn", [self] {
    if (FindWordPanel* panel = self.get()) panel->Close();
  });
}

eng::Routine FindWordPanel::CodeCountDownIE(int countMode) {
  co_await eng::NextFrame{};
  eng::SceneObject* page = (countMode == 1 ? findPage : changePage).get();
  if (!page) co_return;
  eng::Ref<eng::UiText> text = Widget<eng::UiText>(*page, "GetYZMBtn/Text");
  eng::Ref<eng::UiButton> button = Widget<eng::UiButton>(*page, "GetYZMBtn");
  if (eng::UiButton* widget = button.get()) widget->SetInteractable(false);
  for (int seconds = kCodeSeconds; seconds > 0; --seconds) {
    if (eng::UiText* widget = text.get()) widget->SetText(std::to_string(seconds) + "s");
    co_await eng::WaitSeconds{1};
  }
  if (eng::UiText* widget = text.get()) widget->SetText(kCodeIdleText);
  if (eng::UiButton* widget = button.get()) widget->SetInteractable(true);
}

void FindWordPanel::SCFindPWDBack(NetMsg& msg) {
  const auto reply = proto::Read<proto::SCFindPWDBack>(msg);
  if (PanelMgr* panels = PanelMgr::instance.get()) {
    panels->OpenPanel<TipPanel>("", {reply.resultText + kKeepPictureSuffix});
  }
  SaveScreenCaptureViaLogin();
}

void FindWordPanel::SaveScreenCaptureViaLogin() {
  if (LoginPanel* screen = LoginPanel::instance.get()) screen->SaveScreenCapture();
}

void FindWordPanel::Tip(const std::string& text) {
  if (GameMrg* mrg = GameMrg::instance.get()) {
    mrg->XFTip(text);
  } else {
    ShowFloatingTip(text);
  }
}

std::string FindWordPanel::TextOf(const eng::Ref<eng::UiInputField>& field) {
  const eng::UiInputField* widget = field.get();
  return widget ? widget->text() : std::string();
}

}  // namespace aero
