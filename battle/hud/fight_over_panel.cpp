// The result screen: gold count-up, experience fill and level-up fill, each
// a routine stepping at the end of every frame by the frame time.
#include "battle/hud/fight_over_panel.h"

#include <algorithm>
#include <string>
#include <variant>

#include "battle/hud/control_panel.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"

namespace aero {
namespace {

float FrameSeconds() {
  return static_cast<float>(eng::Time::FrameTime());
}

// "{0}/{1}"
std::string ExpLine(long long shown, int need) {
  return std::to_string(shown) + "/" + std::to_string(need);
}

void SetText(const eng::Ref<eng::UiText>& text, const std::string& value) {
  if (eng::UiText* widget = text.get()) widget->SetText(value);
}

void SetFill(const eng::Ref<eng::UiImage>& image, float amount) {
  if (eng::UiImage* widget = image.get()) widget->SetFillFraction(amount);
}

void SetShown(eng::SceneObject* object, bool shown) {
  if (object) object->SetOwnActive(shown);
}

}  // namespace

// The quotient is not capped: 250 of 200 gives 1.25. ExpFillIE limits its running value before
// calling this.
float FightOverPanel::ExpShare(double value, int need) {
  if (need <= 0) return 1;
  return static_cast<float>(value / need);
}

void FightOverPanel::Init(const PanelArgs& args) {
  PanelBase::Init(args);
  layer = PanelLayer::Panel;
  std::size_t index = 0;
  // Reads argument `index` into `field`; false (logged) when it is missing or
  // not a T, which ends the reading.
  auto read = [&]<class T>(T& field) {
    // get_if needs the exact type, so the type of the field decides what is accepted: an int for
    // the first four arguments, a std::string for the last two.
    const T* value = index < args.size() ? std::get_if<T>(&args[index]) : nullptr;
    if (!value) {
      eng::Log::Error("FightOverPanel: argument " + std::to_string(index) +
                      (index < args.size() ? " has the wrong type" : " is missing"));
      return false;
    }
    field = *value;
    ++index;
    return true;
  };
  // The && chain stops at the first failed read. Its order must match the list that
  // ControlPanel::FightEndIE passes to OpenPanel.
  read(gold) && read(exp) && read(curExp) && read(needExp) && read(nowLevel) && read(upLevel);
}

void FightOverPanel::OnShowing() {
  PanelBase::OnShowing();
  skinRoot = skin;
  eng::SceneObject* root = skinRoot.get();
  if (!root) return;
  auto node = [root](const char* path) {
    eng::SceneObject* found = root->Find(path);
    if (!found)
      eng::Log::Error(std::string("FightOverPanel: the template has no \"") + path + "\"");
    return found;
  };
  // A missing node is logged by node(), but a node without the component yields null silently; the
  // SetText and SetFill helpers then skip it.
  auto text = [&](const char* path) {
    eng::SceneObject* found = node(path);
    return found ? found->Get<eng::UiText>() : nullptr;
  };
  auto image = [&](const char* path) {
    eng::SceneObject* found = node(path);
    return found ? found->Get<eng::UiImage>() : nullptr;
  };
  nowLvText = text("ContentImg/MyNowLevel/MyNowLvText");
  goldText = text("ContentImg/Reward/GoldText");
  expText = text("ContentImg/Reward/ExpText");
  titleText = text("TitleText");
  expHandle = image("ContentImg/Reward/ExpProgress/ExpHandle");
  upLevelImg = image("ContentImg/MyUpLevel");
  upLvText = text("ContentImg/MyUpLevel/MyUpLvText");
  rewardTrans = node("ContentImg/Reward");

  // The bar starts at the share held before the fight, and ExpFillIE fills on from the same
  // curExp.
  SetFill(expHandle, ExpShare(curExp, needExp));
  SetText(nowLvText, nowLevel);
  // Both counts run side by side, but only the experience routine leads to closing. With the
  // default times the panel closes about 5.2 s after opening without a level-up (3.2 + 2), or 7.2
  // s with one (3.2 + 2 + 2).
  StartRoutine(GoldCountIE());
  StartRoutine(ExpFillIE());
  if (eng::UiButton* button = root->Get<eng::UiButton>()) {
    const eng::Ref<FightOverPanel> self = this;
    button->AddClickListener([self] {
      if (FightOverPanel* panel = self.get()) panel->OnPanelClick();
    });
  } else {
    eng::Log::Error("FightOverPanel: the template's root has no button");
  }
  // FightEndIE polls this flag after opening the panel and holds back the final board until
  // OnClosing clears it.
  if (ControlPanel* hud = ControlPanel::instance.get()) hud->isShowFightOver = true;
}

void FightOverPanel::OnClosing() {
  PanelBase::OnClosing();
  if (ControlPanel* hud = ControlPanel::instance.get()) hud->isShowFightOver = false;
}

void FightOverPanel::OnPanelClick() {
  Close();
}

// 300 gold over 3 s runs at 100 a second, so "+50" shows after half a second. Frame times rarely
// add up to exactly the full time, so the last line writes the true amount. A time of 0 still
// takes one frame.
eng::Routine FightOverPanel::GoldCountIE() {
  const float rate = goldCountTime > 0 ? gold / goldCountTime : 0;
  float elapsed = 0;
  float shown = 0;
  do {
    co_await eng::EndOfFrame{};
    const float dt = FrameSeconds();
    shown += rate * dt;
    elapsed += dt;
    SetText(goldText, "+" + std::to_string(static_cast<long long>(shown)));
  } while (elapsed < goldCountTime);
  SetText(goldText, "+" + std::to_string(gold));
}

// With 150 held, 100 won and 200 needed, the bar gains 31.25 a second, is full after 1.6 s and
// stays there until 3.2 s; the total of 250 then starts the level-up. With 30 won it ends at
// "180/200" and a fill of 0.9.
eng::Routine FightOverPanel::ExpFillIE() {
  const float rate = expFillTime > 0 ? exp / expFillTime : 0;
  float elapsed = 0;
  double shown = curExp;
  do {
    co_await eng::EndOfFrame{};
    const float dt = FrameSeconds();
    shown += rate * dt;
    elapsed += dt;
    if (shown >= needExp) shown = needExp;
    if (shown < 0) shown = 0;
    SetFill(expHandle, ExpShare(shown, needExp));
    SetText(expText, ExpLine(static_cast<long long>(shown), needExp));
  } while (elapsed < expFillTime);
  // Summed as long long, because two large ints could overflow an int.
  const long long total = static_cast<long long>(exp) + curExp;
  if (total >= needExp) {
    SetFill(expHandle, 1);
    SetText(expText, ExpLine(needExp, needExp));
    // LevelUpIE takes over the closing delay and Close, so this routine must end here.
    StartRoutine(LevelUpIE());
    co_return;
  }
  SetText(expText, ExpLine(total < 0 ? 0 : total, needExp));
  SetFill(expHandle, ExpShare(static_cast<double>(total), needExp));
  co_await eng::WaitSeconds{closeDelay};
  Close();
}

eng::Routine FightOverPanel::LevelUpIE() {
  SetShown(rewardTrans.get(), false);
  eng::UiText* level = upLvText.get();
  SetShown(level ? &level->object() : nullptr, false);
  SetText(upLvText, upLevel);
  // Emptied before the image is shown, so it does not appear already filled.
  SetFill(upLevelImg, 0);
  eng::UiImage* fillImage = upLevelImg.get();
  SetShown(fillImage ? &fillImage->object() : nullptr, true);
  SetText(titleText, kLevelUpTitle);
  const float rate = levelUpFillTime > 0 ? 1 / levelUpFillTime : 1;
  float elapsed = 0;
  float fill = 0;
  bool textPending = true;
  do {
    co_await eng::EndOfFrame{};
    const float dt = FrameSeconds();
    fill = std::min(fill + rate * dt, 1.0f);
    SetFill(upLevelImg, fill);
    // With the default 2 s the fill grows by 0.5 a second, so the new level appears after about
    // 1.4 s. textPending keeps this to a single switch.
    if (fill >= 0.7f && textPending) {
      SetShown(level ? &level->object() : nullptr, true);
      textPending = false;
    }
    elapsed += dt;
  } while (elapsed < levelUpFillTime);
  SetFill(upLevelImg, 1);
  // Covers a loop that ended before the fill reached 0.7, as a levelUpFillTime of 0 can after one
  // short frame.
  SetShown(level ? &level->object() : nullptr, true);
  co_await eng::WaitSeconds{closeDelay};
  Close();
}

}  // namespace aero
