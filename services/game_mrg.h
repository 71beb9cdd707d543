#pragma once
// The battle manager and host of the app-wide server services: the one scene
// object that lives for the whole run. At its start call it publishes itself
// in `instance`, becomes the shell's floating-tip handler and notice opener,
// and registers its server-message handlers with the dispatcher of
// NetCenter::client(); they stay registered for the whole run, so they act on
// the start screen, in the lobby and in a fight alike.
//
// Services (game_mrg_services.cpp):
//   XFTip              floating tips, stacked under the scene object "Tips"
//   OpenNextNotice     the queue of scrolling broadcast notices (GDInfo strips)
//   RetTime_Val        a count of seconds as a clock text
//   RandomConnectAddress  the fallback to a downloaded logic-server address
// Handlers: "SCErrorTip", "SCBehaviorAffirm", "SCPlayerDateChange",
// "SCNewMail", "SCSystemBroad" (SystemBroadBack), "SCServerInfo".
//
// Battle routing (game_mrg_battle.cpp): the server's echoes of fight events go
// to the aircraft (found by tag "Player" and decimal name, first match) and to
// the battle HUD (ControlPanel::instance, when open); the fight's roster
// (`RoomUserIdList`), the profile's `isRoomMaster` and `aloneInRoom`, the
// supply props under Root::SciencePropList, and the fight end, held until the
// HUD is open. Handlers: "SCControlSycn", "SCPosSycn", "SCShootSync",
// "SCRocketSync", "SCAddSpeedSync", "SCFightNews", "SCGetContinueKill",
// "SCScoreSync", "SCDeathSync", "SCRebirthSync", "SCNewRebirthTime",
// "SCDestroyPlayer", "SCCreateScienceProp", "SCPropDestroySync", "SCFightEnd",
// "SCIsFightRoomMaster", "SCFightUserIdList".
// Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/routine/routine.h"
#include "net/net_msg.h"

namespace aero {

class PlayerControl;

class GameMrg : public eng::Behaviour {
 public:
  static constexpr const char* kTypeName = "GameMrg";
  const char* TypeName() const override { return kTypeName; }

  // Name of the scene object carrying it, and of the floating tips' parent.
  static constexpr const char* kObjectName = "GameMrg";
  static constexpr const char* kTipParentName = "Tips";
  // Templates of a floating tip and of a notice strip.
  static constexpr const char* kTipTemplate = "TipPref";
  static constexpr const char* kNoticeTemplate = "GDInfo";
  static constexpr const char* kNewMailText = "有新的邮件,注意查收";
  static constexpr const char* kNewMailSound = "Music/Other/MailTip";
  // The battle's texts, resources and lifetimes.
  static constexpr const char* kPlayerTag = "Player";
  static constexpr const char* kPropTemplatePrefix = "Effect/Prop_";
  static constexpr const char* kNewPropSound = "Music/Other/NewProp";
  static constexpr const char* kNewPropNews = "有新的物资被投放!";
  static constexpr const char* kPlayerLeftNews = "玩家[{0}]离开了游戏";
  static constexpr double kPropLifetime = 50;    // seconds
  static constexpr double kFightEndRecheck = 1;  // seconds between checks for the HUD

  // The one manager; set at the start call.
  static inline eng::Ref<GameMrg> instance;

  // The scene object "Tips", parent of the floating tips; set at the start call.
  eng::Ref<eng::SceneObject> TipUnitTrf;
  // The floating-tip template; set at the start call.
  std::string TipUnit;
  // Set by every "SCNewMail"; the mail page clears it.
  bool HasNewMail = false;
  // Parent of the notice strips; set when the scene is built.
  eng::Ref<eng::SceneObject> Tip;
  // User ids of the current fight in the server's order; computer pilots have
  // negative ids.
  std::vector<int> RoomUserIdList;

  void OnStart() override;
  void OnRemoved() override;

  // Shows a floating tip: every tip still showing moves up by its own height
  // less 2, and a new one starts below them.
  void XFTip(const std::string& text);
  // Starts a strip for the first queued notice unless one is showing.
  void OpenNextNotice();
  // `seconds` as "[dd:][hh:]mm:ss": days and hours only when not 0, each piece
  // at least two digits. A negative count reads as 0 ("00:00").
  static std::string RetTime_Val(int64_t seconds);
  // Connects, as to a logic server, to one downloaded address picked at
  // random; when there is none, or the pick has no host or no valid port, the
  // start screen shows its failure tip. One pick per call.
  void RandomConnectAddress();

  // Server-message handlers; each reads the name, then its fields.
  void SCErrorTip(NetMsg& msg);
  void SCBehaviorAffirm(NetMsg& msg);
  void SCPlayerDateChange(NetMsg& msg);
  void SCNewMail(NetMsg& msg);
  void SystemBroadBack(NetMsg& msg);
  // Acted on only on the load-balance connection; see game_mrg_services.cpp.
  void SCServerInfo(NetMsg& msg);

  // ---- battle routing (game_mrg_battle.cpp)
  // True when `RoomUserIdList` holds an id above 0 other than the own one.
  bool CheckHasOtherPlayer() const;
  // Destroys the first child of Root::SciencePropList whose name, cut at the
  // first "_", reads as `propId`; nothing when none does.
  void DestroyScienceProp(int propId);
  // A routine that hands `msg` to the HUD's SCFightEnd once the HUD is open,
  // checking at once and then every second.
  eng::Routine WaitFightEndIE(NetMsg msg);
  // The aircraft of `userId`: the first object tagged "Player" whose name
  // reads as that id; null when none does.
  static PlayerControl* FindPlayer(int userId);

  void SCControlSycn(NetMsg& msg);
  void SCPosSycn(NetMsg& msg);
  void SCShootSync(NetMsg& msg);
  void SCRocketSync(NetMsg& msg);
  void SCAddSpeedSync(NetMsg& msg);
  void SCFightNews(NetMsg& msg);
  void SCGetContinueKill(NetMsg& msg);
  void SCScoreSync(NetMsg& msg);
  void SCDeathSync(NetMsg& msg);
  void SCRebirthSync(NetMsg& msg);
  void SCNewRebirthTime(NetMsg& msg);
  void SCDestroyPlayer(NetMsg& msg);
  void SCCreateScienceProp(NetMsg& msg);
  void SCPropDestroySync(NetMsg& msg);
  void SCFightEnd(NetMsg& msg);
  void SCIsFightRoomMaster(NetMsg& msg);
  void SCFightUserIdList(NetMsg& msg);

 private:
  void RegisterHandlers();
  void RemoveHandlers();
  // Plays `clip` once at full volume on the one-shot source of Root.MusicMrg.
  void PlaySound(const char* clip);

  // Routines holding an "SCFightEnd" until the HUD opens; a new roster drops
  // them, so that one fight's end cannot end the next.
  std::vector<eng::RoutineHandle> heldFightEnds_;
};

}  // namespace aero
