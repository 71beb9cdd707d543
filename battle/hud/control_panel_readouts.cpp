// The battle HUD's readouts: altitude bar and markers, position text, the
// weapon buttons' cool-down fills and counts, hp and boost bars, score, the
// fight clock and the missile-lock warning.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "battle/hud/control_panel.h"
#include "battle/hud/fixed_text.h"
#include "engine/core/log.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_slider.h"
#include "engine/ui/ui_text.h"
#include "shell/clock_text.h"
#include "shell/root.h"

namespace aero {
namespace {

// Nearest whole number, halves away from zero.
long Whole(double value) {
  return std::lround(value);
}

// The child is searched by name on each call. A missing button and a missing child both come back
// as null, which SetText turns into a log line.
eng::SceneObject* ChildOf(const eng::Ref<eng::UiButton>& button, const char* name) {
  eng::UiButton* widget = button.get();
  return widget ? widget->object().Find(name) : nullptr;
}

eng::SceneObject* ChildOf(const eng::Ref<eng::UiButton>& button, KeptChild& child) {
  eng::UiButton* widget = button.get();
  return widget ? child.In(widget->object()) : nullptr;
}

void SetText(eng::SceneObject* object, const std::string& text) {
  eng::UiText* widget = object ? object->Get<eng::UiText>() : nullptr;
  if (widget) {
    widget->SetText(text);
  } else {
    eng::Log::Error("battle HUD: no text for \"" + text + "\"");
  }
}

// The same through a text kept on that object.
void SetText(eng::SceneObject* object, KeptComponent<eng::UiText>& kept, const std::string& text) {
  eng::UiText* widget = object ? kept.In(*object) : nullptr;
  if (widget) {
    widget->SetText(text);
  } else {
    eng::Log::Error("battle HUD: no text for \"" + text + "\"");
  }
}

// The amount goes to the image as it comes, with no clamping here. A missing button, child or
// image is reported by the same message.
void SetFill(eng::SceneObject* object, KeptComponent<eng::UiImage>& kept, float amount) {
  eng::UiImage* image = object ? kept.In(*object) : nullptr;
  if (image) {
    image->SetFillFraction(amount);
  } else {
    eng::Log::Error("battle HUD: a weapon button lacks its cool-down image \"CDImg\"");
  }
}

}  // namespace

// Does nothing once isFighting is false, so the altitude images that SCFightEnd hides are not
// switched on again from here. While the board in fightInfo is shown, only the altitude part is
// skipped; position and cool-downs still update.
void ControlPanel::UpdatePanelInfo(eng::Vector3 position, float /*speed*/, float rocket1Cd,
                                   float rocket2Cd, float flareCd) {
  if (!isFighting) return;
  eng::SceneObject* board = fightInfo.get();
  const bool boardShown = board && board->ownActive();
  if (!boardShown) {
    if (eng::UiSlider* slider = highSlider.get()) slider->SetValue(position.y);
    const Root* root = Root::instance.get();
    // Without a Root the altitude band falls back to 280 to 600.
    const float minHigh = root ? static_cast<float>(root->MinHigh) : 280.0f;
    const float maxHigh = root ? static_cast<float>(root->MaxHigh) : 600.0f;
    // The limits themselves count as outside: with the fallback band, 280 shows the warning image
    // and 280.5 the normal one.
    const bool outOfBand = position.y <= minHigh || position.y >= maxHigh;
    eng::SceneObject* shown = outOfBand ? highWarnImg.get() : highImg.get();
    eng::SceneObject* hidden = outOfBand ? highImg.get() : highWarnImg.get();
    if (hidden) hidden->SetOwnActive(false);
    if (shown) {
      shown->SetOwnActive(true);
      // The text is formatted again only for another altitude (bit for bit).
      if (!highShown_ || std::memcmp(&position.y, &shownHigh_, sizeof shownHigh_) != 0) {
        shownHighText_ = FixedText(static_cast<double>(position.y), 2);
        shownHigh_ = position.y;
        highShown_ = true;
      }
      // Runs even when the text was not formatted again: both images share one cached text, and
      // crossing a limit switches to the other image, whose widget may still hold an older
      // altitude.
      SetText((outOfBand ? highWarnText_ : highText_).In(*shown),
              outOfBand ? highWarnTextWidget_ : highTextWidget_, shownHighText_);
    }
  }
  eng::SceneObject* root = skinRoot.get();
  eng::SceneObject* pos = root ? posText_.In(*root) : nullptr;
  // The text is formatted again only for another whole position.
  const long x = Whole(position.x);
  const long z = Whole(position.z);
  // Compared after rounding, so moving from x 12.1 to 12.4 keeps the text, while 12.6 changes it
  // to 13.
  if (!posShown_ || x != shownPosX_ || z != shownPosZ_) {
    shownPosText_ = "(" + std::to_string(x) + "," + std::to_string(z) + ")";
    shownPosX_ = x;
    shownPosZ_ = z;
    posShown_ = true;
  }
  SetText(pos ? pos : Child("POSText"),  // the search again logs what is missing
          posTextWidget_, shownPosText_);
  SetFill(ChildOf(rocketBtn1, rocketCd1_), rocketCd1Image_, rocket1Cd);
  SetFill(ChildOf(rocketBtn2, rocketCd2_), rocketCd2Image_, rocket2Cd);
  SetFill(ChildOf(rocketBtn3, flareCd_), flareCdImage_, flareCd);
}

void ControlPanel::UpdateHp(int hp, int maxHp) {
  // A maximum of 0 (or below) has no share to show: the bar reads empty
  // rather than dividing by zero.
  const float f = maxHp > 0 ? static_cast<float>(hp) / static_cast<float>(maxHp) : 0.0f;
  // The level picks the sprites from the unrounded share, but the text rounds it: 199 of 250 is
  // 0.796, which gives level 2 beside "80%". A share of exactly 0.4 is already level 2, and 0.8
  // level 1.
  const char* level = f < 0.4f ? "3" : f < 0.8f ? "2" : "1";
  const eng::Color colour = f < 0.4f ? hpLowColor : f < 0.8f ? hpMidColor : hpHighColor;
  if (eng::UiImage* back = damageBack.get())
    back->SetSprite(std::string("UIImg/DamgeBack_") + level);
  if (eng::UiImage* handle = damageHandle.get()) {
    handle->SetSprite(std::string("UIImg/DamgeHandle_") + level);
    handle->SetType(eng::ImageType::FilledHorizontal);
    handle->SetFillFraction(f);
  }
  if (eng::UiText* text = damageCountText.get()) {
    text->SetColor(colour);
    text->SetText("生命 - " + std::to_string(Whole(f * 100.0)) + "%");
  }
}

void ControlPanel::UpdateAddSpeed(float energyFraction) {
  if (eng::UiImage* handle = energyHandle.get()) handle->SetFillFraction(energyFraction);
  if (eng::UiText* text = energyCountText.get()) {
    // Formatted again only for another whole percentage.
    const long percent = Whole(energyFraction * 100.0);
    // A change from 0.501 to 0.504 stays at 50 and reuses the text; 0.506 gives 51 and formats it
    // anew. The bar above still takes the exact fraction.
    if (!energyShown_ || percent != shownEnergy_) {
      shownEnergyText_ = "能量 - " + std::to_string(percent) + "%";
      shownEnergy_ = percent;
      energyShown_ = true;
    }
    text->SetText(shownEnergyText_);
  }
}

void ControlPanel::UpdateAMMCount(int rocket1Count, int rocket2Count, int flareCount) {
  SetText(ChildOf(rocketBtn1, "CountText"), std::to_string(rocket1Count));
  SetText(ChildOf(rocketBtn2, "CountText"), std::to_string(rocket2Count));
  SetText(ChildOf(rocketBtn3, "CountText"), "热诱弹:" + std::to_string(flareCount));
}

void ControlPanel::UpdateScore(int score) {
  SetText(Child("ScoreText"), "SCORE  " + std::to_string(score));
}

// The end is tested after the wait, so the last value stays up for a second. Starting at 3, the
// clock shows 2, 1 and 0 at seconds 1, 2 and 3, and the routine ends at second 4.
eng::Routine ControlPanel::FightClockRoutine() {
  co_await eng::WaitSeconds{1};
  for (;;) {
    // The server's most negative fight time must not wrap to the largest.
    if (fightTimeLeft > std::numeric_limits<int>::min()) --fightTimeLeft;
    if (eng::UiText* text = timeText.get()) {
      text->SetText("TIME  " + ClockText(fightTimeLeft));
    }
    co_await eng::WaitSeconds{1};
    if (fightTimeLeft <= 0) co_return;
  }
}

// Polls the lock every half second, so the warning can follow a change by up to that long. The
// loop has no exit of its own.
eng::Routine ControlPanel::LockedWarnRoutine() {
  for (;;) {
    co_await eng::WaitSeconds{0.5};
    eng::SceneObject* warning = Child("LockedImg");
    if (!warning) continue;
    const bool locked = OwnAircraftLocked();
    // The alarm's audio source sits on the warning object itself. The object is therefore switched
    // on before SetLockAlarm plays the sound, and switched off only after the sound is stopped.
    if (locked) warning->SetOwnActive(true);
    SetLockAlarm(locked);
    if (!locked) warning->SetOwnActive(false);
  }
}

}  // namespace aero
