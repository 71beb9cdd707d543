// The battle HUD's life cycle: opening (widgets found, routines started, the
// score board's handler registered), closing, and the calls the battle
// manager makes into it.
#include "battle/hud/control_panel.h"

#include <string>
#include <string_view>
#include <utility>

#include "battle/virtual_control.h"
#include "battle/virtual_control_mgr.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_slider.h"
#include "engine/ui/ui_text.h"
#include "net/net_center.h"
#include "shell/long_mouse_down.h"
#include "shell/root.h"

namespace aero {
namespace {

// Adding and removing the handler both go by this name, so the two calls must share it.
constexpr const char* kFightInfoBack = "SCGetFightInfoBack";

// The component T on `object`, or null (logged with the path that was meant).
template <class T>
T* WidgetOn(eng::SceneObject* object, const std::string& path) {
  // Silent here because Child has already logged a path it could not find.
  if (!object) return nullptr;
  T* widget = object->Get<T>();
  if (!widget) eng::Log::Error("battle HUD: \"" + path + "\" lacks its widget");
  return widget;
}

}  // namespace

void ControlPanel::Init(const PanelArgs& args) {
  PanelBase::Init(args);
  layer = PanelLayer::Panel;
  // A missing argument keeps the value the field already holds, 600 seconds and mode 0 on a new
  // panel.
  fightTimeLeft = ArgOr<int>(args, 0, fightTimeLeft);
  fightMode = ArgOr<int>(args, 1, fightMode);
  // Published before OnShowing has found the widgets, so code reaching the HUD through `instance`
  // in between sees them as null.
  instance = this;
}

namespace {

// Whether `object` stands at the slash path `path` below `root` (empty steps
// skipped, as a search does).
bool StandsAt(const eng::SceneObject& object, const eng::SceneObject& root, std::string_view path) {
  // Climbs from the object toward the root, matching the path from its last step. For
  // "FlyState/GunBtn" the object must be named GunBtn and its parent FlyState, and the parent of
  // that must be the root itself.
  const eng::SceneObject* at = &object;
  while (!path.empty()) {
    const std::size_t slash = path.rfind('/');
    const std::string_view step = slash == std::string_view::npos ? path : path.substr(slash + 1);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash);
    if (step.empty()) continue;
    // `at` turns null when the path has more steps than the object has ancestors.
    if (!at || at->name() != step) return false;
    at = at->parent();
  }
  // Matching names are not enough: the climb has to end exactly at this root, so a child moved
  // under another parent is refused.
  return at == &root;
}

}  // namespace

// Answers from the kept children when it can and searches the template copy otherwise. It needs
// skinRoot, which OnShowing sets; before that every path is logged and null.
eng::SceneObject* ControlPanel::Child(const std::string& path) const {
  eng::SceneObject* root = skinRoot.get();
  if (!root) {
    eng::Log::Error("battle HUD: the template has no \"" + path + "\"");
    return nullptr;
  }
  if (auto it = keptChildren_.find(path); it != keptChildren_.end()) {
    eng::SceneObject* kept = it->second.get();
    // An entry whose object was destroyed, renamed or moved falls through to a new search.
    if (kept && StandsAt(*kept, *root, path)) return kept;
  }
  eng::SceneObject* found = root->Find(path);
  if (!found) {
    // A miss is not kept, so a path missing from the template is searched for and logged again at
    // each call.
    eng::Log::Error("battle HUD: the template has no \"" + path + "\"");
    return nullptr;
  }
  // Assigning matters here: a plain insert would leave an outdated entry in place, and every later
  // call would search again.
  keptChildren_.insert_or_assign(path, eng::Ref<eng::SceneObject>(found));
  return found;
}

// Runs once skinRoot is set. A missing child or widget is logged and leaves its field null while
// the opening goes on, so users of these fields have to check them.
void ControlPanel::FindWidgets() {
  auto text = [this](const std::string& path) { return WidgetOn<eng::UiText>(Child(path), path); };
  auto image = [this](const std::string& path) {
    return WidgetOn<eng::UiImage>(Child(path), path);
  };
  auto button = [this](const std::string& path) {
    return WidgetOn<eng::UiButton>(Child(path), path);
  };
  auto rect = [this](const std::string& path) { return WidgetOn<eng::UiRect>(Child(path), path); };

  highSlider = WidgetOn<eng::UiSlider>(Child("HighSlider"), "HighSlider");
  if (eng::UiSlider* slider = highSlider.get()) {
    // The altitude limits come from the scene root; without it the slider keeps the range set in
    // the template.
    if (const Root* root = Root::instance.get()) {
      slider->SetMinValue(static_cast<float>(root->MinHigh));
      slider->SetMaxValue(static_cast<float>(root->MaxHigh));
    } else {
      eng::Log::Error("battle HUD: no scene root for the altitude limits");
    }
  }
  highImg = Child("HighSlider/HandleArea/Handle/HighImg");
  highWarnImg = Child("HighSlider/HandleArea/Handle/HighImg_");
  aimImg = Child("AimImg");
  timeText = text("TimeText");
  fightInfo = Child("FightInfo");
  RadarInfo = Child("RadarInfo");
  rocketBtn1 = button("FlyState/RocketBtn1");
  rocketBtn2 = button("FlyState/RocketBtn2");
  rocketBtn3 = button("FlyState/RocketBtn3");
  gunBtn = button("FlyState/GunBtn");
  scoreBtn = button("ScoreBtn");
  cameraBtn = button("CameraBtn");
  backBtn = button("FightInfo/BackBtn");

  fightMsg = Child("FightMsg");
  fightMsgContent = Child("FightMsg/Mask/MsgContent");
  fightMsgItem = Child("FightMsg/Mask/MsgContent/MsgItem");
  killAction = Child("KillAction");
  killItem = Child("KillAction/KillItem");
  // The follow camera belongs to the scene and not to the template copy, so it is searched from
  // the scene and logged here instead of through Child. The one message covers both a missing
  // object and an object without a camera.
  eng::SceneObject* camera = eng::Scene::Current().Find("AutoCamRig/Pivot/Camera");
  freeCamera = camera ? camera->Get<eng::Camera>() : nullptr;
  if (!freeCamera) eng::Log::Error("battle HUD: no follow camera \"AutoCamRig/Pivot/Camera\"");
  attackMsgUI = rect("AttackMsgUI");
  attackMsgItem = Child("AttackMsgUI/AttackMsgItem");

  stateProgress = Child("StateProgress");
  damageHandle = image("StateProgress/Damge/DamgeHandle");
  damageBack = image("StateProgress/Damge");
  damageCountText = text("StateProgress/Damge/DamgeCountText");
  energyHandle = image("StateProgress/Energy/EnergyHandle");
  energyCountText = text("StateProgress/Energy/EnergyCountText");
  reFightProgress = Child("ReFightProgress");
  reFightHandle = image("ReFightProgress/ReFightHandle");
  reFightCountText = text("ReFightProgress/ReFightCountText");

  addSpeedBtn = WidgetOn<LongMouseDown>(Child("FlyState/AddSpeedBtn"), "FlyState/AddSpeedBtn");
  virtualControlBorder = rect("VirtualControlBorder");
  // The stick is looked up below its border, so without the border there is neither a manager nor
  // a stick.
  if (eng::UiRect* border = virtualControlBorder.get()) {
    border->object().Add<VirtualControlMgr>();
    virtualControl = WidgetOn<VirtualControl>(border->object().Find("VirtualControl"),
                                              "VirtualControlBorder/VirtualControl");
  }
  fightUI = rect("FightUI");
  markerTemplate = Child("FightUI/Item");
}

// The order matters: Child reads skinRoot, so it is set before FindWidgets, and WireControls skips
// buttons that are still null, so it follows FindWidgets. InitFightUI finds the own aircraft, from
// which OpenNewsAndBoard then records the own team.
void ControlPanel::OnShowing() {
  PanelBase::OnShowing();
  PlayMusic(kFightMusic);
  skinRoot = skin;
  if (eng::SceneObject* root = skinRoot.get()) skinRect = eng::RectOf(*root);
  FindWidgets();
  StartRoutine(GunEnergyRoutine());
  WireControls();
  StartRoutine(FightClockRoutine());
  StartRoutine(LockedWarnRoutine());
  InitFightUI();
  OpenNewsAndBoard();
  // The dispatcher holds this handler apart from the HUD, so it captures a weak handle and checks
  // it at each message.
  const eng::Ref<ControlPanel> self = this;
  NetCenter::client().dispatcher.AddHandler(kFightInfoBack, [self](NetMsg& msg) {
    if (ControlPanel* hud = self.get()) hud->SCGetFightInfoBack(msg);
  });
}

void ControlPanel::WireControls() {
  const eng::Ref<ControlPanel> self = this;
  // Each handler reaches the HUD through a weak handle: a click queued for a
  // HUD that has just closed does nothing.
  auto call = [self](void (ControlPanel::*handler)()) {
    // Both captures are copies, since the buttons keep the closure long after WireControls has
    // returned.
    return [self, handler] {
      if (ControlPanel* hud = self.get()) (hud->*handler)();
    };
  };
  // The score and back buttons are absent from this table because OpenNewsAndBoard wires the
  // board's buttons.
  const std::pair<eng::UiButton*, void (ControlPanel::*)()> clicks[] = {
      {cameraBtn.get(), &ControlPanel::OnCameraBtn},
      {gunBtn.get(), &ControlPanel::OnGunBtn},
      {rocketBtn1.get(), &ControlPanel::OnRocketBtn1},
      {rocketBtn2.get(), &ControlPanel::OnRocketBtn2},
      {rocketBtn3.get(), &ControlPanel::OnRocketBtn3},
  };
  for (const auto& [button, handler] : clicks) {
    // A button the template lacks was logged by FindWidgets and is passed over, so the others
    // still work.
    if (button) button->AddClickListener(call(handler));
  }
  if (LongMouseDown* boost = addSpeedBtn.get()) {
    // Boost lasts as long as the hold, so it needs a begin and an end call where the other buttons
    // need one click.
    boost->SetBeginLongDownCall(call(&ControlPanel::OnAddSpeedDown));
    boost->SetEndLongDownCall(call(&ControlPanel::OnAddSpeedUp));
  }
}

// Undoes what OnShowing set up outside the panel: the handler goes first, so a board answer
// arriving during the close no longer reaches this HUD, and then the lobby music returns.
void ControlPanel::OnClosing() {
  PanelBase::OnClosing();
  NetCenter::client().dispatcher.RemoveHandler(kFightInfoBack);
  PlayMusic(kLobbyMusic);
}

// Clears `instance` only while it still points here: if another HUD has already run Init, it has
// taken the handle over, and closing this one must not make that one read as absent.
void ControlPanel::OnClosed() {
  PanelBase::OnClosed();
  // Closed means absent at once, not only once the behaviour is destroyed at
  // the end of the frame.
  if (instance.get() == this) instance = nullptr;
}

}  // namespace aero
