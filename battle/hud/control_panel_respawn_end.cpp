// The battle HUD at the own aircraft's death and at the fight's end: the
// respawn countdown on the shared countdown bar ("CSRebirthSync" at its end
// while the fight goes on), and the fight-end sequence: the result screen
// (unless result 3), the final board, the 5 s end countdown, the lobby.
#include <string>

#include "battle/hud/control_panel.h"
#include "battle/hud/fight_over_panel.h"
#include "battle/hud/fixed_text.h"
#include "battle/player_control.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/math/scalar.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "net/catalogue/battle_msgs.h"
#include "net/catalogue/battle_sync_msgs.h"
#include "net/net_center.h"
#include "net/player_data.h"
#include "shell/panel_mgr.h"

namespace aero {
namespace {

constexpr const char* kLobbyPanel = "MainPanel";
constexpr float kEndCountdown = 5;         // seconds
constexpr double kFightOverRecheck = 0.2;  // seconds between looks at the result screen

std::string Fixed(float value, int decimals) {
  return FixedText(static_cast<double>(value), decimals);
}

// "修复中 - 15.0s", and two decimals below 10 s ("修复中 - 9.50s").
std::string RebirthText(float leftTime, int decimals) {
  return "修复中 - " + Fixed(leftTime, decimals) + "s";
}
std::string RebirthText(float leftTime) {
  return RebirthText(leftTime, leftTime < 10 ? 2 : 1);
}

std::string EndText(float leftTime) {
  return "结束倒计时 - " + Fixed(leftTime, 2);
}

// The time left of a countdown that each step shortens by its frame time.
// The frame times are summed in double and the end compared with a due
// tolerance, so summed rounding never adds a frame: a 3 s countdown at 30
// frames a second ends on its 90th step.
class CountdownClock {
 public:
  explicit CountdownClock(float seconds) : seconds_(eng::math::AsDecimal(seconds)) {}
  // Counts `frameTime` off; returns the time left.
  float Step(double frameTime) {
    counted_ += frameTime;
    return static_cast<float>(seconds_ - counted_);
  }
  bool over() const { return counted_ + eng::kDueTolerance >= seconds_; }

 private:
  double seconds_;
  double counted_ = 0;
};

void Show(eng::SceneObject* object, bool shown) {
  if (object) object->SetOwnActive(shown);
}

}  // namespace

void ControlPanel::SetCountdown(float fill, const std::string& text) {
  if (eng::UiImage* handle = reFightHandle.get()) handle->SetFillFraction(fill);
  if (eng::UiText* label = reFightCountText.get()) label->SetText(text);
}

void ControlPanel::IsDeath() {
  if (eng::UiButton* button = scoreBtn.get()) button->SetInteractable(false);
  NetCenter::client().Send(proto::Build(proto::CSGetFightInfo{}));
  const PlayerControl* own = myControl.get();
  if (!own) eng::Log::Error("battle HUD: no own aircraft for its respawn interval");
  StartRebirthCountdown(own ? own->GetRebirthInterval() : 0);
}

void ControlPanel::ResetDeathIE(float seconds) {
  StartRebirthCountdown(seconds);
}

void ControlPanel::StartRebirthCountdown(float seconds) {
  // One countdown drives the bar: a new time replaces the running one, so a
  // death asks for one respawn only.
  StopRoutine(rebirthCountdown_);
  rebirthCountdown_ = StartRoutine(RebirthCountdownIE(seconds));
}

eng::Routine ControlPanel::RebirthCountdownIE(float seconds) {
  rebirthCounting_ = true;
  const float duration = seconds;
  float leftTime = duration;
  for (eng::SceneObject* hidden : {highImg.get(), highWarnImg.get(), Child("FlyState")}) {
    Show(hidden, false);
  }
  if (PlayerControl* own = myControl.get()) own->SetSpeedAdd(false);
  Show(stateProgress.get(), false);
  SetCountdown(0, RebirthText(leftTime));
  Show(reFightProgress.get(), true);
  CountdownClock clock(duration);
  while (isFighting) {
    co_await eng::WaitFrameTime{};
    leftTime = clock.Step(eng::Time::FrameTime());
    SetCountdown(duration > 0 ? 1 - leftTime / duration : 1, RebirthText(leftTime));
    if (clock.over()) {
      SetCountdown(duration > 0 ? 1 - leftTime / duration : 1, RebirthText(leftTime, 1));
      break;
    }
  }
  Show(reFightProgress.get(), false);
  Show(stateProgress.get(), true);
  if (isFighting) {
    Show(Child("FlyState"), true);
    Show(fightInfo.get(), false);
    NetCenter::client().Send(
        proto::Build(proto::CSRebirthSync{PlayerData::Instance().GetUserId()}));
  }
  rebirthCounting_ = false;
}

void ControlPanel::SCFightEnd(NetMsg& msg) {
  eng::Log::Info("battle HUD: the fight is over");
  isFighting = false;
  for (eng::SceneObject* hidden : {highImg.get(), highWarnImg.get(), Child("FlyState")}) {
    Show(hidden, false);
  }
  StartRoutine(FightEndIE(msg));
}

eng::Routine ControlPanel::FightEndIE(NetMsg msg) {
  const auto end = proto::Read<proto::SCFightEnd>(msg);
  if (end.result != 3) {
    if (PanelMgr* panels = PanelMgr::instance.get()) {
      panels->OpenPanel<FightOverPanel>(
          "", {end.gold, end.exp, end.curExp, end.needExp, end.nowLevel, end.upLevel});
    }
    if (eng::SceneObject* root = skinRoot.get()) {
      for (std::size_t i = 0; i < root->childCount(); ++i) root->child(i)->SetOwnActive(false);
    }
    while (isShowFightOver) co_await eng::WaitSeconds{kFightOverRecheck};
  }
  ShowFightScoreInfos(fightMode, end.rows, true);
  // A running respawn countdown sees the fight over at its next step and
  // gives the bar back.
  while (rebirthCounting_ && reFightProgress && reFightProgress->ownActive()) {
    co_await eng::WaitFrameTime{};
  }
  co_await EndCountdownIE();
  if (PanelMgr* panels = PanelMgr::instance.get()) {
    if (!panels->IsOpen(kLobbyPanel)) panels->OpenPanel(kLobbyPanel);
  } else {
    eng::Log::Error("battle HUD: no panel manager to open the lobby");
  }
  Close();
}

eng::Routine ControlPanel::EndCountdownIE() {
  float leftTime = kEndCountdown;
  for (eng::SceneObject* hidden : {highImg.get(), highWarnImg.get(), Child("FlyState")}) {
    Show(hidden, false);
  }
  SetCountdown(0, EndText(leftTime));
  Show(reFightProgress.get(), true);
  Show(stateProgress.get(), false);
  CountdownClock clock(kEndCountdown);
  for (;;) {
    co_await eng::WaitFrameTime{};
    leftTime = clock.Step(eng::Time::FrameTime());
    SetCountdown(1 - leftTime / kEndCountdown, EndText(leftTime));
    if (clock.over()) {
      SetCountdown(1 - leftTime / kEndCountdown, EndText(0));
      Show(reFightProgress.get(), false);
      Show(fightInfo.get(), false);
      co_return;
    }
  }
}

}  // namespace aero
