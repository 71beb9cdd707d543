#pragma once
// The result screen at the end of a fight: the gold won counted up, the
// experience bar filling from the old value, and a level-up fill when the bar
// fills. Opened only by the HUD's fight-end routine, which waits while the
// HUD's `isShowFightOver` is true. It closes by itself `closeDelay` seconds
// after its last animation, or at once on a tap.
//
// Open:  Init([gold, exp, curExp, needExp (ints), nowLevel, upLevel (texts)])
//        -> OnShowing (widgets found, counting starts).
// Close: OnClosing (the HUD's `isShowFightOver` cleared); the routines stop.
// Main thread only.
#include <string>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/routine/routine.h"
#include "shell/panel_base.h"

namespace eng {
class UiImage;
class UiText;
}  // namespace eng

namespace aero {

class FightOverPanel : public PanelBase {
 public:
  static constexpr const char* kTypeName = "FightOverPanel";
  const char* TypeName() const override { return kTypeName; }

  static constexpr const char* kLevelUpTitle = "恭喜升级";

  // ---- fields, in declared order
  eng::Ref<eng::SceneObject> skinRoot;     // root of the template copy; carries a button
  float goldCountTime = 3;                 // seconds of the gold count-up
  float expFillTime = 3.2f;                // seconds of the experience fill
  float levelUpFillTime = 2;               // seconds of the level-up fill
  float closeDelay = 2;                    // seconds shown after the last animation
  eng::Ref<eng::UiText> nowLvText;         // "ContentImg/MyNowLevel/MyNowLvText"
  eng::Ref<eng::UiText> goldText;          // "ContentImg/Reward/GoldText"
  eng::Ref<eng::UiText> expText;           // "ContentImg/Reward/ExpText", "{0}/{1}"
  eng::Ref<eng::UiText> titleText;         // "TitleText"
  eng::Ref<eng::UiImage> expHandle;        // "ContentImg/Reward/ExpProgress/ExpHandle"
  eng::Ref<eng::UiImage> upLevelImg;       // "ContentImg/MyUpLevel", hidden at first
  eng::Ref<eng::UiText> upLvText;          // "ContentImg/MyUpLevel/MyUpLvText"
  eng::Ref<eng::SceneObject> rewardTrans;  // "ContentImg/Reward"
  int gold = 0;                            // argument 0
  int exp = 0;                             // argument 1
  int curExp = 0;                          // argument 2: held before the fight
  int needExp = 0;                         // argument 3: what the level needs
  std::string nowLevel;                    // argument 4
  std::string upLevel;                     // argument 5

  // ---- panel life cycle
  // Reads the six arguments in order; a missing or mistyped one stops the
  // reading (logged): earlier fields keep what they read, later ones their
  // defaults.
  void Init(const PanelArgs& args) override;
  void OnShowing() override;
  void OnClosing() override;

  // A tap anywhere on the panel closes it.
  void OnPanelClick();

  eng::Routine GoldCountIE();
  eng::Routine ExpFillIE();
  eng::Routine LevelUpIE();

  // The bar's fill for `value` of `need`, in floating point; a need of 0 or
  // less shows the bar full.
  static float ExpShare(double value, int need);
};

}  // namespace aero
