#pragma once
// The battle HUD: the panel that stays open for a whole fight on the Panel
// layer, published in `instance` for the aircraft, the radar and the battle
// manager. It holds the flight readouts (altitude bar and markers, position,
// the weapon buttons' cool-down fills and counts, hp and boost bars, score),
// the fight clock and the missile-lock warning, and the queues the battle
// manager feeds (news, kill streaks, hit pop-ups). It carries the player's
// weapon, boost and camera controls with the gun energy, and once per frame
// redraws the plane markers and picks the rocket lock (`LockObj`) and gun aim
// (`ShootTarget`) targets. It handles "SCGetFightInfoBack" while it is open.
//
// Split by concern: control_panel.cpp (life cycle), _readouts.cpp,
// _sound.cpp, _controls.cpp (buttons, gun energy, GetCamera) and
// _markers.cpp (InitFightUI, the per-frame call).
//
// Open:  Init([fight seconds, fight mode]) -> OnShowing (widgets found,
//        routines started, handler registered).
// Close: OnClosing (handler removed, lobby music); then `instance` reads
//        absent.
// Main thread only.
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "battle/hud/fight_news.h"
#include "battle/hud/kept_component.h"
#include "battle/hud/player_mark.h"
#include "battle/kept_child.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/routine/routine.h"
#include "net/catalogue/battle_msgs.h"
#include "net/net_msg.h"
#include "shell/panel_base.h"

namespace eng {
class Camera;
class UiButton;
class UiImage;
class UiRect;
class UiSlider;
class UiText;
}  // namespace eng

namespace aero {

class LongMouseDown;
class PlayerControl;
class VirtualControl;

class ControlPanel : public PanelBase {
 public:
  static constexpr const char* kTypeName = "ControlPanel";
  const char* TypeName() const override { return kTypeName; }

  // The open HUD, set by Init; absent once the HUD is closed.
  static inline eng::Ref<ControlPanel> instance;

  // Music of the fight and of the lobby, on the scene root's audio source.
  static constexpr const char* kFightMusic = "Music/Bgm_Fight";
  static constexpr const char* kLobbyMusic = "Music/Bgm_Main";

  // ---- fields, in declared order
  eng::Ref<eng::SceneObject> RadarInfo;     // "RadarInfo", read by the radar at its start
  int fightTimeLeft = 600;                  // seconds; the first open argument
  eng::Ref<eng::UiRect> skinRect;           // rectangle of the template copy's root
  int fightMode = 0;                        // the second open argument; 2 = two teams
  eng::Ref<eng::SceneObject> skinRoot;      // root of the template copy
  eng::Ref<eng::UiText> timeText;           // "TimeText", the fight clock
  eng::Ref<eng::SceneObject> fightInfo;     // "FightInfo", the score board
  eng::Ref<eng::UiButton> scoreBtn;         // "ScoreBtn"
  eng::Ref<eng::UiButton> cameraBtn;        // "CameraBtn"
  eng::Ref<eng::UiButton> rocketBtn1;       // "FlyState/RocketBtn1": "CDImg", "CountText"
  eng::Ref<eng::UiButton> rocketBtn2;       // "FlyState/RocketBtn2"
  eng::Ref<eng::UiButton> rocketBtn3;       // "FlyState/RocketBtn3", flares
  eng::Ref<eng::UiButton> gunBtn;           // "FlyState/GunBtn": "CDImg"
  float gunEnergyMax = 15;                  // seconds of continuous gun fire
  float gunEnergy = 15;                     // gun energy left
  float gunEnergyToFire = 1;                // least energy to switch the gun on
  eng::Ref<eng::UiButton> backBtn;          // "FightInfo/BackBtn"
  eng::Ref<LongMouseDown> addSpeedBtn;      // "FlyState/AddSpeedBtn", boost while held
  eng::Ref<VirtualControl> virtualControl;  // "VirtualControlBorder/VirtualControl"
  bool isFighting = true;                   // false from the fight-end message on
  eng::Ref<eng::SceneObject> myPlane;       // the own aircraft
  eng::Ref<eng::SceneObject> aimImg;        // "AimImg", the gun aim reticle
  eng::Ref<eng::SceneObject> ShootTarget;   // gun aim target of this frame
  eng::Ref<eng::Camera> freeCamera;         // scene path "AutoCamRig/Pivot/Camera"
  eng::Ref<eng::UiRect> fightUI;            // "FightUI", the plane markers' layer
  std::vector<eng::Ref<eng::SceneObject>> otherPlanes;  // other aircraft at opening
  eng::Ref<eng::SceneObject> markerTemplate;            // "FightUI/Item", inactive
  eng::Ref<eng::SceneObject> LockObj;                   // rocket lock target of this frame
  eng::Color enemyNameColor = eng::Color::FromBytes(249, 133, 133, 200);
  eng::Color enemyOutlineColor = eng::Color::FromBytes(227, 0, 0, 116);
  eng::Ref<eng::SceneObject> stateProgress;    // "StateProgress"
  eng::Ref<eng::UiImage> damageHandle;         // "StateProgress/Damge/DamgeHandle"
  eng::Ref<eng::UiImage> damageBack;           // "StateProgress/Damge"
  eng::Ref<eng::UiText> damageCountText;       // "StateProgress/Damge/DamgeCountText"
  eng::Ref<eng::UiImage> energyHandle;         // "StateProgress/Energy/EnergyHandle"
  eng::Ref<eng::UiText> energyCountText;       // "StateProgress/Energy/EnergyCountText"
  eng::Ref<eng::SceneObject> reFightProgress;  // "ReFightProgress"
  eng::Ref<eng::UiImage> reFightHandle;        // "ReFightProgress/ReFightHandle"
  eng::Ref<eng::UiText> reFightCountText;      // "ReFightProgress/ReFightCountText"
  eng::Color hpHighColor = eng::Color::FromBytes(101, 255, 147, 255);  // 80 % and above
  eng::Color hpMidColor = eng::Color::FromBytes(246, 233, 134, 255);   // 40 % to below 80 %
  eng::Color hpLowColor = eng::Color::FromBytes(246, 134, 134, 255);   // below 40 %
  bool isShowFightOver = false;  // true while the result screen is open
  std::deque<FightNews> fightNewsQueue;
  float fightNewsInterval = 0.8f;              // least gap between two news lines, seconds
  float killStreakInterval = 1.0f;             // least gap between two streak banners, seconds
  eng::Ref<eng::SceneObject> fightMsg;         // "FightMsg", the news feed
  eng::Ref<eng::SceneObject> fightMsgContent;  // "FightMsg/Mask/MsgContent"
  eng::Ref<eng::SceneObject> fightMsgItem;     // "MsgItem" under it, inactive
  eng::Color newsAlertColor = eng::Color::FromBytes(253, 135, 136, 255);  // types 2, 3
  eng::Color newsInfoColor = eng::Color::FromBytes(242, 237, 123, 255);   // types 1, 4, 5
  std::map<int, std::deque<AttackMsg>> attackMsgQueues;                   // by hit player id
  eng::Ref<eng::UiRect> attackMsgUI;                                      // "AttackMsgUI"
  eng::Ref<eng::SceneObject> attackMsgItem;  // "AttackMsgUI/AttackMsgItem"
  eng::Ref<eng::SceneObject> killAction;     // "KillAction"
  eng::Ref<eng::SceneObject> killItem;       // "KillAction/KillItem"
  std::deque<int> killCountQueue;
  eng::Ref<eng::UiSlider> highSlider;          // "HighSlider", the altitude bar
  eng::Ref<eng::SceneObject> highImg;          // marker inside the allowed band
  eng::Ref<eng::SceneObject> highWarnImg;      // marker at or beyond the band limits
  std::map<int, PlayerMark> screenMarks;       // one per other aircraft, by user id
  eng::Ref<PlayerControl> myControl;           // the own aircraft's component
  eng::Ref<eng::UiRect> virtualControlBorder;  // "VirtualControlBorder", the stick's area

  // ---- panel life cycle
  // [fight seconds (int), fight mode (int)]; sets the layer and `instance`.
  void Init(const PanelArgs& args) override;
  void OnShowing() override;
  void OnClosing() override;
  void OnClosed() override;

  // ---- readouts, fed by the own aircraft, the boost and the battle manager
  // World position; speed (not shown); the share of each cool-down still to
  // run, 1 just after a launch down to 0 when ready.
  void UpdatePanelInfo(eng::Vector3 position, float speed, float rocket1Cd, float rocket2Cd,
                       float flareCd);
  // The hp bar's level, fill and percentage; a maximum of 0 or less reads 0.
  void UpdateHp(int hp, int maxHp);
  // Boost energy left over its maximum, 0 to 1.
  void UpdateAddSpeed(float energyFraction);
  void UpdateAMMCount(int rocket1Count, int rocket2Count, int flareCount);
  void UpdateScore(int score);

  // ---- fed by the battle manager
  void AddFightNews(FightNews news);
  void AddKillCount(int count);
  void AddAttackMsg(int playerId, int damage);
  // The own respawn countdown with the server's time, in seconds.
  void ResetDeathIE(float seconds);
  // The fight is over: readouts stop, the altitude markers and "FlyState"
  // hide. `msg` is unread (read position at its start).
  void SCFightEnd(NetMsg& msg);
  // The score board's answer, while the HUD is open.
  void SCGetFightInfoBack(NetMsg& msg);

  // ---- weapon, boost and camera controls (control_panel_controls.cpp);
  // the handlers acting on the own aircraft do nothing without it
  void OnRocketBtn1();  // guided rocket, kind 1
  void OnRocketBtn2();  // guided rocket, kind 2
  void OnRocketBtn3();  // flares, kind 3
  // Gun on/off: it can always be switched off, and on only with at least
  // `gunEnergyToFire` energy.
  void OnGunBtn();
  void OnAddSpeedDown();  // begin of a hold on the boost button
  void OnAddSpeedUp();    // every release of the boost button
  // Toggles `Root.isLockCamera` and saves it as "LockCamera" (1 or 0).
  void OnCameraBtn();
  // The camera the markers are drawn through this frame (the aircraft-fixed
  // one when the camera is locked, else the follow camera), or null when the
  // mode's camera is missing; switches the two cameras to match the mode.
  eng::Camera* GetCamera();

  // ---- plane markers, lock target and gun aim (control_panel_markers.cpp)
  // Finds the own aircraft and the others (in the tag search's order) when
  // the HUD opens; every other aircraft gets its PlayerMark.
  void InitFightUI();
  // Rebuilds the markers, `LockObj`, `ShootTarget` and the aim reticle. With
  // no own aircraft or no radar it clears the markers and stops there.
  void OnFrame() override;
  // The parts of a plane marker (or of its template) that the pass sets or
  // reads.
  struct MarkerParts {
    eng::SceneObject* showImg = nullptr;  // "PlayerShowImg"
    eng::UiImage* showImage = nullptr;    // its image
    eng::SceneObject* lockImg = nullptr;  // "PlayerLockImg"
    eng::UiText* nameText = nullptr;      // "PlayerNameText"
    eng::UiText* heightText = nullptr;    // "PlayerHightText"
  };
  // The parts found on the marker at one place of the pass, kept while that
  // marker and its children stay as they were (its id and children stamp):
  // a marker is searched by names again only once it changed.
  struct KeptMarkerParts {
    eng::ObjectId marker;
    std::uint64_t stamp = 0;
    MarkerParts parts;
  };
  std::vector<KeptMarkerParts> keptMarkerParts;  // by place in the pass
  KeptMarkerParts keptModelParts;                // the marker template's
  // Each other aircraft's "Graph" (alive while it is active), by place in
  // otherPlanes.
  std::vector<KeptChild> otherPlaneGraphs;
  // Each other aircraft's PlayerControl, by place in otherPlanes.
  std::vector<KeptComponent<PlayerControl>> otherPlaneControls;
  // The ids whose marks the last pass made visible: the next pass clears
  // only those rather than walking every mark.
  std::vector<int> visibleMarkIds;

  // ---- routines started at opening
  eng::Routine FightClockRoutine();
  eng::Routine LockedWarnRoutine();
  // Gun energy: drains while the own aircraft fires (the gun switches off when
  // it is spent), refills otherwise; "CDImg" under `gunBtn` shows the used share.
  eng::Routine GunEnergyRoutine();

  // The child at `path` under the template copy, or null (logged).
  eng::SceneObject* Child(const std::string& path) const;

 private:
  void FindWidgets();
  // The clicks of the camera, gun and rocket buttons and the boost hold.
  void WireControls();
  void PlayMusic(const char* clip);
  // True when the radar reports a lock on the own aircraft while it is alive.
  bool OwnAircraftLocked() const;
  // Plays the alarm on "LockedImg" unless it plays, or stops it.
  void SetLockAlarm(bool on);
  // What Child found, by path: a found child is given again while it lives
  // and still stands at that path below the template copy, so the readouts
  // of every frame do not search the HUD's children by name.
  mutable std::unordered_map<std::string, eng::Ref<eng::SceneObject>> keptChildren_;
  // The readouts' children, looked up every frame.
  KeptChild posText_{"POSText"};
  KeptChild highText_{"HighText"};
  KeptChild highWarnText_{"HighText"};
  KeptChild rocketCd1_{"CDImg"};
  KeptChild rocketCd2_{"CDImg"};
  KeptChild flareCd_{"CDImg"};
  // Their texts and fills, kept on the children found.
  KeptComponent<eng::UiText> posTextWidget_, highTextWidget_, highWarnTextWidget_;
  KeptComponent<eng::UiImage> rocketCd1Image_, rocketCd2Image_, flareCdImage_;
  // The position text and the whole numbers it shows.
  long shownPosX_ = 0, shownPosZ_ = 0;
  std::string shownPosText_;
  bool posShown_ = false;
  // The boost text and the whole percentage it shows.
  long shownEnergy_ = 0;
  std::string shownEnergyText_;
  bool energyShown_ = false;
  // The altitude text and the altitude (its bits) it shows.
  float shownHigh_ = 0;
  std::string shownHighText_;
  bool highShown_ = false;

  // ---- fight news, kill streaks and hit pop-ups (control_panel_news.cpp).
  // Each queue is shown at its own pace: news 0.8 s, streaks 1.0 s, each hit
  // player's pop-ups 0.1 s apart (frame times summed from the showing step).
 public:
  // One news line under `fightMsgContent`, newest on top; fully shown 2 s,
  // faded in 1 s, then destroyed.
  void ShowFightNews(const FightNews& news);
  // The streak banner for a count of 2 or more (a count below 2 shows nothing).
  void ShowKillStreak(int count);
  eng::Routine FightNewsRoutine();
  eng::Routine KillStreakRoutine();
  // Shows `playerId`'s queued hits on its anchor, which follows that
  // player's PlayerMark (and hides with it) when it has one.
  eng::Routine AttackMsgRoutine(int playerId, eng::Ref<eng::SceneObject> anchor);

  // ---- score board (control_panel_board.cpp)
  using FightScoreInfo = proto::ScoreRow;
  // Fills and shows the board: fight mode 2 the two-team board (on the final
  // board with the win, lose or draw image), any other mode everyone's list.
  // Rows are shown in the given order.
  void ShowFightScoreInfos(int mode, const std::vector<FightScoreInfo>& rows, bool final);
  // "ScoreBtn": locks the button and asks for the board ("CSGetFightInfo").
  void OnScoreBtn();
  // A tap on the board hides it.
  void OnFightInfoClick();
  // "BackBtn": the lobby (opened unless open), then the HUD closes.
  void OnBackBtn();
  // The own team, recorded when the HUD opens; none without an own aircraft
  // (every row of the two-team board then goes on the enemy side).
  std::optional<int> myTeamNum;

  // ---- death, respawn and fight end (control_panel_respawn_end.cpp)
  // The own aircraft is down: the score board is asked for and the respawn
  // countdown runs with the aircraft's respawn interval.
  void IsDeath();
  // The respawn countdown of `seconds`; at its end, while the fight goes
  // on, "CSRebirthSync" with the own user id. One runs at a time: a new start
  // replaces the running one, so one death sends one request.
  eng::Routine RebirthCountdownIE(float seconds);
  // Result screen (unless result 3), final board, end countdown, lobby, close.
  eng::Routine FightEndIE(NetMsg msg);
  // The 5 s end countdown on the respawn bar.
  eng::Routine EndCountdownIE();

 private:
  // Starts the two pacing routines, wires the board's buttons and records
  // the own team; run by OnShowing after InitFightUI.
  void OpenNewsAndBoard();
  void StartRebirthCountdown(float seconds);
  // The countdown bar's fill and text.
  void SetCountdown(float fill, const std::string& text);
  eng::RoutineHandle rebirthCountdown_;
  bool rebirthCounting_ = false;  // a respawn countdown has not reached its last step
};

}  // namespace aero
