/*
 * Runs the start screen from the lookup of its widgets to the server's version answer. OnShowing
 * finds the widgets, then wires the clicks and the message handlers. The online button locks the
 * entry buttons and connects; the outcome comes back through NetConnectSucceed, which sends the
 * version, or NetConnectFailure, which unlocks the buttons. SCVersionCheckBack then opens either
 * the update box or the online options. Widgets are kept as weak handles and checked at use, so a
 * part missing from the template is logged and its function drops out while the rest goes on.
 */
#include "front/login_panel.h"

#include <string_view>
#include <variant>

#include "engine/core/log.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_input_field.h"
#include "engine/ui/ui_text.h"
#include "engine/ui/ui_toggle.h"
#include "front/saved_account.h"
#include "front/screenshot.h"
#include "front/update_download.h"
#include "net/catalogue/account_msgs.h"
#include "net/catalogue/msg_codec.h"
#include "net/net_center.h"
#include "net/server_config.h"
#include "services/game_mrg.h"
#include "shell/floating_tip.h"
#include "shell/panel_mgr.h"
#include "shell/root.h"
#include "shell/tip_panel.h"

namespace aero {
namespace {

// The three messages this screen handles while it is open.
constexpr const char* kHandledMessages[] = {"SCVersionCheckBack", "SCLoginBack", "SCRegisterBack"};

// Logs a missing node and still returns null; FindWidgets carries on and the handle stays empty.
eng::SceneObject* Child(eng::SceneObject& root, std::string_view path) {
  eng::SceneObject* found = root.Find(path);
  if (!found) eng::Log::Error("start screen: template has no \"" + std::string(path) + "\"");
  return found;
}

// Null has two causes, each with its own log line: no node at the path (logged by Child), or a
// node without a T.
template <class T>
T* ChildWidget(eng::SceneObject& root, std::string_view path) {
  eng::SceneObject* found = Child(root, path);
  if (!found) return nullptr;
  T* widget = found->Get<T>();
  if (!widget) eng::Log::Error("start screen: \"" + std::string(path) + "\" lacks its widget");
  return widget;
}

// A click on `button` calls `method` of the screen while the screen exists.
void OnClick(const eng::Ref<eng::UiButton>& button, LoginPanel* screen,
             void (LoginPanel::*method)()) {
  // A button the template lacks is skipped here, its absence having been logged during the lookup.
  eng::UiButton* widget = button.get();
  if (!widget) return;
  // The listener keeps a weak handle instead of `screen` itself, so a click that comes after the
  // panel is gone finds null rather than a dangling pointer.
  eng::Ref<LoginPanel> self(screen);
  widget->AddClickListener([self, method] {
    if (LoginPanel* panel = self.get()) (panel->*method)();
  });
}

}  // namespace

LoginPanel::LoginPanel() {
  // The string argument is ignored, because the address was already stored in `updateUrl` when the
  // offer arrived.
  RegisterMethod(kUpdateMethod, [this](const std::string&) { AffirmUpdateVersion(); });
  RegisterRoutine(kCaptureRoutine, [this] { return CaptureScreenIE(); });
}

void LoginPanel::Init(const PanelArgs& args) {
  PanelBase::Init(args);
  layer = PanelLayer::Panel;
  // From here on the connection hooks reach this panel, even before OnShowing has found any
  // widget. The null checks in SetInteractable and its sibling helpers cover that span.
  instance = this;
}

// The order matters: FindWidgets has to fill the handles before WireListeners, which passes over
// empty ones, and the message handlers come last so that an answer finds its widgets in place.
void LoginPanel::OnShowing() {
  PanelBase::OnShowing();
  skinRoot = skin;
  eng::SceneObject* root = skinRoot.get();
  // Without a skin there is nothing to find or wire, so no message handler is added either.
  if (!root) return;
  FindWidgets(*root);
  // Stays hidden until SCVersionCheckBack has handled an answer.
  Show(topRightTran, false);

  // The lobby's camera stays on behind the start screen; its demo aircraft
  // waits until the lobby shows it.
  if (Root* sceneRoot = Root::instance.get()) {
    if (eng::SceneObject* camera = sceneRoot->MainCamera.get()) camera->SetOwnActive(true);
    if (eng::SceneObject* demo = sceneRoot->MainPanelDemo.get()) demo->SetOwnActive(false);
    SetText(versionText_, kVersionPrefix + sceneRoot->GameVersionNumber);
  } else {
    eng::Log::Error("start screen: no scene root");
  }

  WireListeners();
  AddHandlers();
}

void LoginPanel::OnClosing() {
  PanelBase::OnClosing();
  // Server messages stop here, while `instance` stays set until OnClosed, so a connect hook can
  // still reach the panel in between.
  RemoveHandlers();
}

void LoginPanel::OnClosed() {
  PanelBase::OnClosed();
  // If a newer start screen has already run Init, `instance` points to that one and must survive
  // the closing of this one.
  if (instance.get() == this) instance = nullptr;
}

void LoginPanel::FindWidgets(eng::SceneObject& root) {
  versionText_ = ChildWidget<eng::UiText>(root, "VersionText");
  soloBtn_ = ChildWidget<eng::UiButton>(root, "SoloBtn");
  soloOptionList = Child(root, "SoloOptionList");
  // The practice buttons are searched below the list, so a missing list gives one log line instead
  // of four.
  if (eng::SceneObject* solo = soloOptionList.get()) {
    controlPracticeBtn_ = ChildWidget<eng::UiButton>(*solo, "ControlPracticeBtn");
    shootPracticeBtn_ = ChildWidget<eng::UiButton>(*solo, "ShootPracticeBtn");
    fightPracticeBtn_ = ChildWidget<eng::UiButton>(*solo, "FightPracticeBtn");
  }
  onlineBtn_ = ChildWidget<eng::UiButton>(root, "OnlineBtn");
  onlineOptionList = Child(root, "OnlineOptionList");
  if (eng::SceneObject* online = onlineOptionList.get()) {
    loginBtn_ = ChildWidget<eng::UiButton>(*online, "LoginBtn");
    registerBtn_ = ChildWidget<eng::UiButton>(*online, "RegisterBtn");
    keyRegisterBtn_ = ChildWidget<eng::UiButton>(*online, "KeyRegisterBtn");
  }
  topRightTran = Child(root, "TopRightTran");
  findWordBtn = ChildWidget<eng::UiButton>(root, "TopRightTran/FindWordBtn");
  changeWordBtn = ChildWidget<eng::UiButton>(root, "TopRightTran/ChangeWordBtn");
  notice_ = Child(root, "Notice");
  noticeText_ = ChildWidget<eng::UiText>(root, "Notice/NoticeContent/Text");

  loginPage_ = Child(root, "LoginPage");
  loginAccInput_ = ChildWidget<eng::UiInputField>(root, "LoginPage/AccInputField");
  loginPassInput_ = ChildWidget<eng::UiInputField>(root, "LoginPage/PassInputField");
  loginGameBtn_ = ChildWidget<eng::UiButton>(root, "LoginPage/LoginGameBtn");
  loginPageCloseBtn_ = ChildWidget<eng::UiButton>(root, "LoginPage/CloseBtn");

  registerPage_ = Child(root, "RegisterPage");
  // The bound has to match the size of both kRegisterInputs and registerInputs_. Index i means the
  // same input in both, and kMobileInput (3) relies on that order too.
  for (int i = 0; i < 7; ++i) {
    registerInputs_[i] = ChildWidget<eng::UiInputField>(root, kRegisterInputs[i].path);
  }
  veriCodeBtn_ = ChildWidget<eng::UiButton>(root, "RegisterPage/VeriCodeBtn");
  veriCodeBtnText_ = ChildWidget<eng::UiText>(root, "RegisterPage/VeriCodeBtn/Text");
  registerAccountBtn_ = ChildWidget<eng::UiButton>(root, "RegisterPage/RegisterBtn");
  registerPageCloseBtn_ = ChildWidget<eng::UiButton>(root, "RegisterPage/CloseBtn");

  // Looked up twice for two handles: the node, which can be shown or hidden, and the button on it,
  // which takes the click listener.
  joinGameObj_ = Child(root, "JoinGameBtn");
  joinGameBtn_ = ChildWidget<eng::UiButton>(root, "JoinGameBtn");
  isReadProtocolObj_ = Child(root, "IsReadProtocol");
  isReadProtocol_ = ChildWidget<eng::UiToggle>(root, "IsReadProtocol");
  protocolTextBtn_ = ChildWidget<eng::UiButton>(root, "IsReadProtocol/Label/Text");
  tipText_ = ChildWidget<eng::UiText>(root, "TipText");
  progressTipText_ = ChildWidget<eng::UiText>(root, "ProgressTipText");
}

void LoginPanel::WireListeners() {
  OnClick(soloBtn_, this, &LoginPanel::OnSoloBtn);
  OnClick(controlPracticeBtn_, this, &LoginPanel::OnControlPracticeBtn);
  OnClick(shootPracticeBtn_, this, &LoginPanel::OnShootPracticeBtn);
  OnClick(fightPracticeBtn_, this, &LoginPanel::OnFightPracticeBtn);
  OnClick(onlineBtn_, this, &LoginPanel::OnOnlineBtn);
  OnClick(loginBtn_, this, &LoginPanel::OnOpenLoginPageBtn);
  OnClick(registerBtn_, this, &LoginPanel::OnOpenRegisterPageBtn);
  OnClick(keyRegisterBtn_, this, &LoginPanel::OnKeyRegisterBtn);
  OnClick(loginPageCloseBtn_, this, &LoginPanel::OnLoginPageCloseBtn);
  OnClick(registerPageCloseBtn_, this, &LoginPanel::OnRegisterPageCloseBtn);
  OnClick(loginGameBtn_, this, &LoginPanel::OnLoginGameBtn);
  OnClick(veriCodeBtn_, this, &LoginPanel::OnRegisterVeriCodeBtn);
  OnClick(registerAccountBtn_, this, &LoginPanel::OnRegisterAccountBtn);
  OnClick(joinGameBtn_, this, &LoginPanel::OnJoinGameBtn);

  // Wired by hand because the listener receives the toggle's new state, which the parameterless
  // methods taken by OnClick could not accept.
  if (eng::UiToggle* toggle = isReadProtocol_.get()) {
    eng::Ref<LoginPanel> self(this);
    toggle->AddValueChangedListener([self](bool on) {
      if (LoginPanel* panel = self.get()) panel->OnIsReadProtocolToggle(on);
    });
  }
  OnClick(protocolTextBtn_, this, &LoginPanel::OnProtocolTextBtn);

  OnClick(findWordBtn, this, &LoginPanel::OnFindWordBtn);
  OnClick(changeWordBtn, this, &LoginPanel::OnChangeWordBtn);
}

void LoginPanel::AddHandlers() {
  MsgDispatcher& dispatcher = NetCenter::client().dispatcher;
  eng::Ref<LoginPanel> self(this);
  // The indexes tie each handler to its place in kHandledMessages: 0 is the version answer, 1 the
  // login, 2 the registration. Reordering the array without changing these calls would send
  // messages to the wrong method.
  dispatcher.AddHandler(kHandledMessages[0], [self](NetMsg& msg) {
    if (LoginPanel* panel = self.get()) panel->SCVersionCheckBack(msg);
  });
  dispatcher.AddHandler(kHandledMessages[1], [self](NetMsg& msg) {
    if (LoginPanel* panel = self.get()) panel->SCLoginBack(msg);
  });
  dispatcher.AddHandler(kHandledMessages[2], [self](NetMsg& msg) {
    if (LoginPanel* panel = self.get()) panel->SCRegisterBack(msg);
  });
}

void LoginPanel::RemoveHandlers() {
  MsgDispatcher& dispatcher = NetCenter::client().dispatcher;
  // Walks the same array that AddHandlers takes its names from, so a new message has to be entered
  // there to be removed at closing as well.
  for (const char* name : kHandledMessages) dispatcher.RemoveHandler(name);
}

void LoginPanel::NetConnectSucceed() {
  // The version sent is the same GameVersionNumber that OnShowing writes into the version text.
  const Root* root = Root::instance.get();
  if (!root) {
    eng::Log::Error("start screen: no scene root, no version to check");
    return;
  }
  NetClient& client = NetCenter::client();
  // A server that closes, garbles or stays silent instead of answering gives
  // the entries back through NetConnectFailure.
  client.SendAwaitingReply(proto::CSVersionCheck{root->GameVersionNumber}, "SCVersionCheckBack");
}

// Undoes the lock set by OnOnlineBtn so that the player can try again. The solo list stays hidden
// until SoloBtn is pressed.
void LoginPanel::NetConnectFailure() {
  Tip(kConnectFailedTip);
  SetEntryButtonsInteractable(true);
}

void LoginPanel::SCVersionCheckBack(NetMsg& msg) {
  const auto reply = proto::Read<proto::SCVersionCheckBack>(msg);
  // An answer without a notice hides the box, so a notice from an earlier connection does not stay
  // on the screen.
  if (!reply.noticeText.empty()) {
    Show(notice_, true);
    SetText(noticeText_, reply.noticeText);
  } else {
    Show(notice_, false);
  }

  // An offer the download could not use (no https address, as a cut-short
  // reply gives) would leave the screen with nothing to press: go on as
  // when the client is current.
  const bool offer = reply.outdated != 0 && UpdateDownload::UsableAddress(reply.updateUrl);
  // True only for a dropped offer: `outdated` 1 with an unusable address leaves `offer` false and
  // ends in the same branch as `outdated` 0.
  if (reply.outdated != 0 && !offer) {
    eng::Log::Error("start screen: update offered without a usable https address \"" +
                    reply.updateUrl + "\"; going on without it");
  }
  if (offer) {
    // Stored before the box opens, since its OK leads to AffirmUpdateVersion, which reads the
    // address from this field.
    updateUrl = reply.updateUrl;
    if (PanelMgr* panels = PanelMgr::instance.get()) {
      panels->OpenPanel<TipPanel>(
          "", {std::string(kUpdateOfferText), kUpdateBoxType, std::monostate{}});
    } else {
      eng::Log::Error("start screen: no panel manager, the update box cannot open");
    }
  } else {
    // Only fills the two login fields; no login is sent from here. Without a saved account they
    // keep what they hold.
    if (std::optional<SavedAccount> saved = SavedAccount::Load()) {
      SetField(loginAccInput_, saved->account);
      SetField(loginPassInput_, saved->password);
    }
    Show(onlineOptionList, true);
  }
  // Shown on both paths, so the password buttons can be reached with an outdated client too.
  Show(topRightTran, true);
}

void LoginPanel::OnSoloBtn() {
  // Flips the node's own flag rather than a state kept in the panel, so the next press is still
  // right after OnOnlineBtn has hidden the list.
  if (eng::SceneObject* list = soloOptionList.get()) list->SetOwnActive(!list->ownActive());
}

void LoginPanel::OnControlPracticeBtn() {
  Tip("操作训练-暂未开放");
}

void LoginPanel::OnShootPracticeBtn() {
  Tip("射击训练-暂未开放");
}

void LoginPanel::OnFightPracticeBtn() {
  Tip("模拟对战-暂未开放");
}

void LoginPanel::OnOnlineBtn() {
  // Locked before Connect for two reasons: a second press cannot start another connection, and a
  // failure reported before Connect returns would still unlock the buttons, whereas a lock set
  // afterwards would leave them stuck.
  SetEntryButtonsInteractable(false);
  Show(soloOptionList, false);
  const ServerConfig& config = ServerConfig::Instance();
  NetCenter::client().Connect(config.GetHost(), config.GetPort(), ServerKind::BalancServer);
}

void LoginPanel::AffirmUpdateVersion() {
  // Empty until an offer with a usable address has arrived, so a call without one starts no
  // download.
  if (updateUrl.empty()) return;
  StartRoutine(DownloadUpdateIE(updateUrl));
}

// A plain function, not a coroutine: it runs at once and hands back the routine made by Run, which
// the caller has to start.
eng::Routine LoginPanel::DownloadUpdateIE(const std::string& url) {
  return UpdateDownload::Run(url, tipText_, progressTipText_);
}

// Starts the routine by the name registered in the constructor. The picture does not exist yet
// when this returns, as the routine first waits for the end of the frame.
void LoginPanel::SaveScreenCapture() {
  StartRoutine(kCaptureRoutine);
}

eng::Routine LoginPanel::CaptureScreenIE() {
  // The picture is taken once the frame, with the box opened in it, is drawn.
  co_await eng::EndOfFrame{};
  Screenshot::SaveScreenJpeg();
}

// Both entries switch together: with SoloBtn locked as well, the solo list hidden by OnOnlineBtn
// cannot be opened again while connecting.
void LoginPanel::SetEntryButtonsInteractable(bool on) {
  SetInteractable(soloBtn_, on);
  SetInteractable(onlineBtn_, on);
}

// Falls back to the shell's floating tip when there is no GameMrg, so a message such as the
// connect failure does not depend on it.
void LoginPanel::Tip(const std::string& text) {
  if (GameMrg* mrg = GameMrg::instance.get()) {
    mrg->XFTip(text);
  } else {
    ShowFloatingTip(text);
  }
}

void LoginPanel::SetText(const eng::Ref<eng::UiText>& text, const std::string& value) {
  if (eng::UiText* widget = text.get()) widget->SetText(value);
}

void LoginPanel::SetInteractable(const eng::Ref<eng::UiButton>& button, bool on) {
  if (eng::UiButton* widget = button.get()) widget->SetInteractable(on);
}

void LoginPanel::Show(const eng::Ref<eng::SceneObject>& object, bool on) {
  if (eng::SceneObject* node = object.get()) node->SetOwnActive(on);
}

// A missing field reads as an empty string, so a caller cannot tell it from one left blank.
std::string LoginPanel::TextOf(const eng::Ref<eng::UiInputField>& field) {
  const eng::UiInputField* widget = field.get();
  return widget ? widget->text() : std::string();
}

// With no field the value is dropped without a log line; ChildWidget has already reported the gap.
void LoginPanel::SetField(const eng::Ref<eng::UiInputField>& field, const std::string& value) {
  if (eng::UiInputField* widget = field.get()) widget->SetText(value);
}

}  // namespace aero
