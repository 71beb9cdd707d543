/*
 * Runs the lobby from showing to closing: it looks up the widgets, clears what a fight left in the
 * scene, fills in the player's data and connects buttons and server messages. Server messages come
 * in through one table of handlers, and each arrival first ends the wait that a request may have
 * left in replies_. OnFrame checks the waits still open, and one that fails gives its locked
 * buttons back. The widget lookup has to come before everything that uses the references, and the
 * handlers before the first requests. Callbacks hold a Ref to the panel and test it, because they
 * can run after the panel is gone.
 */
#include "front/main_panel.h"

#include <array>
#include <optional>

#include "engine/assets/templates.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_text.h"
#include "front/lobby_format.h"
#include "net/catalogue/lobby_msgs.h"
#include "net/catalogue/msg_codec.h"
#include "net/net_center.h"
#include "net/player_data.h"
#include "services/game_mrg.h"
#include "shell/ad_controller.h"
#include "shell/floating_tip.h"
#include "shell/panel_mgr.h"
#include "shell/root.h"

namespace aero {
namespace {

// The messages the lobby handles while it is open, in registration order.
using Handler = void (MainPanel::*)(NetMsg&);
struct HandledMessage {
  // AddHandlers captures this pointer in its callbacks without copying the text, so it has to be a
  // string that lives as long as the program, such as a literal.
  const char* name;
  Handler handler;
};
// The size is written out: a sixteenth entry does not compile, but taking one out without lowering
// 15 leaves a last entry with a null name and handler.
constexpr std::array<HandledMessage, 15> kHandledMessages = {{
    {"SCFightStart", &MainPanel::SCFightStart},
    {"SCStartMatchBack", &MainPanel::SCStartMatchBack},
    {"SCCancelMatchBack", &MainPanel::SCCancelMatchBack},
    {"SCRoomInfo", &MainPanel::SCRoomInfo},
    {"SCNoRoomInfo", &MainPanel::SCNoRoomInfo},
    {"SCLeaveRoomBack", &MainPanel::SCLeaveRoomBack},
    {"SCGetSkinInfoBack", &MainPanel::SCGetSkinInfoBack},
    {"SCSaveSkinNumBack", &MainPanel::SCSaveSkinNumBack},
    {"SCGetScienceBack", &MainPanel::SCGetScienceBack},
    {"SCGetRankInfoBack", &MainPanel::SCGetRankInfoBack},
    {"SCIntegrityAccInfoBack", &MainPanel::SCIntegrityAccInfoBack},
    {"SCGetMailInfoBack", &MainPanel::SCGetMailInfoBack},
    {"SCGetLineInfoBack", &MainPanel::SCGetLineInfoBack},
    {"SCChangeLineBack", &MainPanel::SCChangeLineBack},
    {"SCSimulationLoginBack", &MainPanel::SCSimulationLoginBack},
}};

// The paint names of "ColorText", by paint number.
constexpr std::array<const char*, 7> kPaintTexts = {
    "涂料 :    白色", "涂料 :    黑色", "涂料 :    蓝色", "涂料 :    绿色",
    "涂料 :    红色", "涂料 :    灰色", "涂料 :    黄色",
};

// Where the lobby demo aircraft rests under Root.MainPanelDemo.
constexpr eng::Vector3 kDemoRestPosition = {0, -0.53f, 1.46f};

// Keeps a paint number inside kPaintTexts before it becomes an index: 0 and 6 pass, -1 and 7 do
// not.
bool ValidPaint(int skinNum) {
  return skinNum >= 0 && skinNum < static_cast<int>(kPaintTexts.size());
}

// The jet paths are relative to the flying aircraft, not to the MainPanelDemo node above it. A jet
// that is absent or has no particle system is skipped.
void StopJets(eng::SceneObject& demo) {
  for (const char* jet : {"Graph/Effect/Jet_L", "Graph/Effect/Jet_R"}) {
    eng::SceneObject* node = demo.Find(jet);
    if (auto* particles = node ? node->Get<eng::ParticleSystem>() : nullptr) particles->Stop();
  }
}

}  // namespace

void MainPanel::Init(const PanelArgs& args) {
  PanelBase::Init(args);
  layer = PanelLayer::Panel;
  instance = this;
}

void MainPanel::OnShowing() {
  PanelBase::OnShowing();
  // Child searches under skinRoot, so this comes before FindWidgets. Without a skin the method
  // ends here, with no handlers added and no requests sent.
  skinRoot = skin;
  if (!skinRoot) return;
  FindWidgets();
  // StartFightIE waits as long as this button's object is active, so it has to be hidden unless a
  // match is being waited for.
  Show(cancelBtn, false);
  Show(waitImg, false);

  OnClick(MatchBtn1, &MainPanel::OnMatchBtn1);
  OnClick(MatchBtn2, &MainPanel::OnMatchBtn2);
  OnClick(MatchBtn3, &MainPanel::OnMatchBtn3);
  OnClick(cancelBtn, &MainPanel::OnCancelBtn);
  OnClick(setBtn, &MainPanel::OnSetBtn);
  SetNewMailTip();

  // An empty name is the sign that no aircraft can be built: BuildFighter returns at once on it.
  // Clearing first keeps a name from an earlier showing from surviving a failed check.
  playerTemplate.clear();
  if (eng::Templates::Exists(kPlayerTemplate)) {
    playerTemplate = kPlayerTemplate;
  } else {
    eng::Log::Error("lobby: no aircraft template \"" + std::string(kPlayerTemplate) + "\"");
  }

  eng::Scene* scene = object().scene();
  if (scene) {
    for (eng::SceneObject* demo : scene->FindAllByTag("Demo")) eng::Destroy(demo);
  }
  Root* sceneRoot = Root::instance.get();
  if (sceneRoot) {
    // The lobby uses the main camera with the environment off; FinishFightStart switches both the
    // other way for the battle.
    if (eng::SceneObject* camera = sceneRoot->MainCamera.get()) camera->SetOwnActive(true);
    if (eng::SceneObject* environment = sceneRoot->Environment.get()) {
      environment->SetOwnActive(false);
    }
  } else {
    eng::Log::Error("lobby: no scene root");
  }
  // The aircraft left from the last fight.
  if (scene) {
    for (eng::SceneObject* plane : scene->FindAllByTag(GameMrg::kPlayerTag)) eng::Destroy(plane);
  }
  // Room master is a role of one fight only.
  PlayerData::Instance().SetRoomMaster(0);
  if (sceneRoot) {
    if (eng::SceneObject* demo = sceneRoot->MainPanelDemo.get()) {
      demo->SetOwnActive(true);
      eng::SceneObject* fly = demo->Find("FlyDemo");
      // Kept for the take-off in StartFightIE and the reset in OnClosing; both skip the aircraft
      // when this is null.
      demoBody = fly ? fly->Get<eng::RigidBody>() : nullptr;
      if (!demoBody) eng::Log::Error("lobby: no demo aircraft \"MainPanelDemo/FlyDemo\"");
    }
  }

  ShowPanelInfo();
  AddRoomBtnEvent();
  AddOtherBtnEvent();
  PaintDemoAircraft();
  selectSkinNum = PlayerData::Instance().GetSkinNum();
  // The handlers go in before the two requests below, so that a reply cannot arrive with nobody
  // registered for it.
  AddHandlers();
  NetClient& client = NetCenter::client();
  client.Send(proto::Build(proto::CSGetRoomInfo{}));
  client.Send(proto::Build(proto::CSShowReadPoint{}));
}

void MainPanel::OnClosing() {
  PanelBase::OnClosing();
  RemoveHandlers();
  // The demo aircraft belongs to Root, not to the panel's skin, so it outlives the lobby. Take-off
  // leaves it flying forward at speed 10 with its jets on; this puts it back at rest for the next
  // showing.
  if (eng::RigidBody* body = demoBody.get()) {
    body->SetVelocity({0, 0, 0});
    body->object().transform().SetLocalPosition(kDemoRestPosition);
    StopJets(body->object());
  }
  if (ADController* ads = ADController::Instance.get()) ads->HideBannerAD();
}

void MainPanel::OnClosed() {
  PanelBase::OnClosed();
  // A newer lobby may already have put itself here in Init; only the panel that still owns the
  // reference clears it.
  if (instance.get() == this) instance = nullptr;
}

void MainPanel::OnFrame() {
  // The connection state is passed along because a wait can also end when the connection drops,
  // not just when its time is up.
  replies_.Check(eng::Time::Now(), NetCenter::client().IsConnected());
}

// The time-out counts from this call, so call it when the request is sent. `tip` is kept as a bare
// pointer until the wait ends and must stay valid that long, as the constants of the class do.
void MainPanel::AwaitReply(std::string key, std::vector<std::string> replies,
                           void (MainPanel::*giveBack)(), bool needsConnection, const char* tip) {
  eng::Ref<MainPanel> self(this);
  replies_.Await(
      std::move(key), std::move(replies), eng::Time::Now(), NetCenter::client().replyTimeout,
      [self, giveBack, tip] {
        MainPanel* panel = self.get();
        if (!panel) return;
        eng::Log::Error("lobby: no answer from the server in time; the buttons are given back");
        Tip(tip);
        (panel->*giveBack)();
      },
      needsConnection);
}

// A path that is not in the template is logged and leaves its reference null. The show, click and
// interactable helpers skip null references, so one absent widget does not stop the rest of the
// lobby.
void MainPanel::FindWidgets() {
  playerInfo = Child("PlayerInfo");
  otherInfo = Child("OtherInfo");
  roomGroup = Child("RoomGroup");
  roomInfo = Child("RoomInfo");
  skinInfo = Child("SkinInfo");
  scienceInfo = Child("ScienceInfo");
  rankInfo = Child("RankInfo");
  accInfoPage = Child("AccInfoPage");
  mailInfo = Child("MailInfo");
  lineInfo = Child("LineInfo");
  waitImg = Child("WaitImg");
  cancelBtn = ChildWidget<eng::UiButton>("CancelBtn");
  MatchBtn1 = ChildWidget<eng::UiButton>("MatchBtn1");
  MatchBtn2 = ChildWidget<eng::UiButton>("MatchBtn2");
  MatchBtn3 = ChildWidget<eng::UiButton>("MatchBtn3");
  accInfoBtn = ChildWidget<eng::UiButton>("PlayerInfo/AccInfoBtn");
  mailBtn = ChildWidget<eng::UiButton>("PlayerInfo/MailBtn");
  setBtn = ChildWidget<eng::UiButton>("PlayerInfo/SetBtn");
  rankInfoBtn = ChildWidget<eng::UiButton>("PlayerInfo/RankInfoBtn");
  unionInfoBtn = ChildWidget<eng::UiButton>("PlayerInfo/UnionInfoBtn");
  colorInfoBtn = ChildWidget<eng::UiButton>("OtherInfo/ColorInfoBtn");
  scienceBtn = ChildWidget<eng::UiButton>("OtherInfo/ScienceBtn");
  changeLineBtn = ChildWidget<eng::UiButton>("OtherInfo/ChangeLineBtn");
  scienceObj = Child("ScienceInfo/Property/List/Mask/Content/ScienceObj");
  rankObj = Child("RankInfo/Rank/List/Mask/Content/RankObj");
  mailObj = Child("MailInfo/Mail/List/Mask/Content/MailObj");
  lineObj = Child("LineInfo/Line/List/Mask/Content/LineObj");
}

void MainPanel::AddHandlers() {
  MsgDispatcher& dispatcher = NetCenter::client().dispatcher;
  eng::Ref<MainPanel> self(this);
  for (const HandledMessage& entry : kHandledMessages) {
    const Handler handler = entry.handler;
    const char* name = entry.name;
    dispatcher.AddHandler(name, [self, handler, name](NetMsg& msg) {
      MainPanel* panel = self.get();
      if (!panel) return;
      // The wait ends before the handler runs; a new wait started by the handler for the same
      // message name is therefore not ended by this message.
      panel->replies_.Answered(name);
      (panel->*handler)(msg);
    });
  }
}

// Walks the same table as AddHandlers, so a new message needs only its table entry to be both
// added and removed.
void MainPanel::RemoveHandlers() {
  MsgDispatcher& dispatcher = NetCenter::client().dispatcher;
  for (const HandledMessage& entry : kHandledMessages) dispatcher.RemoveHandler(entry.name);
}

void MainPanel::ShowPanelInfo() {
  const PlayerData& player = PlayerData::Instance();
  SetText("PlayerInfo/PlayerNameText", "飞行员 : " + player.GetPlayerName());
  SetText("PlayerInfo/RankNameText", "军衔等级 : " + player.GetRankName());
  SetText("PlayerInfo/UnionNameText", "所在联盟 : " + player.GetUnionName());
  SetText("PlayerInfo/FlyTimeText", "飞行时长 : " + FlyTimeText(player.GetFlyMinutes()));
  SetText("OtherInfo/GoldText", "黄金 :   " + GroupedNumber(player.GetGold()));
  SetText("OtherInfo/LineText", "线路 :   " + std::to_string(player.GetLineNum()) + "线");
  const int paint = player.GetSkinNum();
  // A paint number outside 0 to 6 leaves the text as it was.
  if (ValidPaint(paint)) SetText("OtherInfo/ColorText", kPaintTexts[static_cast<size_t>(paint)]);
  // The account button is shown only to players whose name contains the guest mark, at whatever
  // position.
  Show(accInfoBtn, player.GetPlayerName().find(kGuestMark) != std::string::npos);
}

void MainPanel::PaintDemoAircraft() {
  const int paint = PlayerData::Instance().GetSkinNum();
  Root* root = Root::instance.get();
  if (!root) return;
  // A paint number outside the seven paints has no material: both demo
  // aircraft keep the one they have.
  ApplyPaint(root->ScienceDemo.get(), paint);
  ApplyPaint(root->MainPanelDemo.get(), paint);
}

void MainPanel::SetOtherBtn(bool on) {
  for (const eng::Ref<eng::UiButton>* button :
       {&accInfoBtn, &rankInfoBtn, &unionInfoBtn, &colorInfoBtn, &scienceBtn, &mailBtn, &setBtn,
        &changeLineBtn}) {
    SetInteractable(*button, on);
  }
}

void MainPanel::OnSetBtn() {
  PanelMgr* panels = PanelMgr::instance.get();
  if (!panels) return;
  panels->OpenPanel("SetPanel", "", {});
  // The settings panel shows the match buttons again when it closes; without
  // it they stay where they are, so the lobby is never left without them.
  if (!panels->IsOpen("SetPanel")) return;
  for (const eng::Ref<eng::UiButton>* button : {&MatchBtn1, &MatchBtn2, &MatchBtn3}) {
    Show(*button, false);
  }
}

// ---- widget helpers

eng::SceneObject* MainPanel::Child(std::string_view path) const {
  eng::SceneObject* root = skinRoot.get();
  eng::SceneObject* found = root ? root->Find(path) : nullptr;
  // Logged only when there is a skin to search; without one the lookup returns null silently.
  if (!found && root) eng::Log::Error("lobby: template has no \"" + std::string(path) + "\"");
  return found;
}

template <class T>
T* MainPanel::ChildWidget(std::string_view path) const {
  eng::SceneObject* found = Child(path);
  if (!found) return nullptr;
  T* widget = found->Get<T>();
  // Child has already logged an absent node, so this reports only a node that exists without the
  // wanted component.
  if (!widget) eng::Log::Error("lobby: \"" + std::string(path) + "\" lacks its widget");
  return widget;
}
// The template's body is in this file alone, so the other lobby files can link only against the
// types instantiated here. Using another widget type there needs its own line.
template eng::UiButton* MainPanel::ChildWidget<eng::UiButton>(std::string_view) const;
template eng::UiText* MainPanel::ChildWidget<eng::UiText>(std::string_view) const;

void MainPanel::OnClick(const eng::Ref<eng::UiButton>& button, void (MainPanel::*method)()) {
  eng::UiButton* widget = button.get();
  if (!widget) return;
  // The listener may outlive the panel, so it holds a Ref and a click on a closed lobby does
  // nothing.
  eng::Ref<MainPanel> self(this);
  widget->AddClickListener([self, method] {
    if (MainPanel* panel = self.get()) (panel->*method)();
  });
}

void MainPanel::OnClick(std::string_view path, void (MainPanel::*method)()) {
  // A failed lookup makes an empty Ref, which the overload above ignores.
  OnClick(eng::Ref<eng::UiButton>(ChildWidget<eng::UiButton>(path)), method);
}

void MainPanel::Show(const eng::Ref<eng::SceneObject>& node, bool on) {
  if (eng::SceneObject* object = node.get()) object->SetOwnActive(on);
}

void MainPanel::Show(const eng::Ref<eng::UiButton>& button, bool on) {
  // Switches the button's whole scene object, so the button disappears; SetInteractable leaves it
  // visible and changes only whether it responds.
  if (eng::UiButton* widget = button.get()) widget->object().SetOwnActive(on);
}

void MainPanel::SetInteractable(const eng::Ref<eng::UiButton>& button, bool on) {
  if (eng::UiButton* widget = button.get()) widget->SetInteractable(on);
}

void MainPanel::SetText(std::string_view path, const std::string& text) const {
  // The path is looked up again on every call, so a wrong path logs an error each time.
  if (auto* widget = ChildWidget<eng::UiText>(path)) widget->SetText(text);
}

void MainPanel::Tip(const std::string& text) {
  // GameMrg shows the tip when it exists; the floating tip is the fallback, so the text is not
  // lost without it.
  if (GameMrg* mrg = GameMrg::instance.get()) {
    mrg->XFTip(text);
  } else {
    ShowFloatingTip(text);
  }
}

}  // namespace aero
